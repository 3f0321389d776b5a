#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <array>

// What the General Settings page decides without its window.
namespace LWSnipeManager {

// The number of the user's accounts in the database. Only the rows are counted: no column
// is read, so no password leaves the database for it.
int CountAccounts(lw::ado::Connection& connection);

// The update option to select from the four stored choices (every start, daily, weekly,
// none): the last one that is set, or -1 when none is.
int SelectedUpdateOption(const std::array<bool, 4>& stored);

// A font size as the settings keep it: up to four decimals, with a point whatever the
// locale ("8", "10.5").
QString FontSizeText(double size);

} // namespace LWSnipeManager
