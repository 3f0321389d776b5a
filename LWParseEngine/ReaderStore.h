#pragma once

#include "LWParseEngine/ReaderContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// What the readers share when they store a page: the connection check, inserts whose
// failure (above all a key that exists) is skipped, and the money and date forms.
namespace LWParseEngine::store {

// The context's connection; lw::Error 3704 when there is none.
LWTypeLibrary::ConnectionPtr RequireConnection(const ReaderContext& context);

// Runs one command with `params`; the number of rows it changed.
long Run(const LWTypeLibrary::ConnectionPtr& connection, const QString& sql, const QVariantList& params = {});

// Runs a command whose failure (above all an insert of a key that exists) is skipped;
// false when it failed.
bool TryRun(const LWTypeLibrary::ConnectionPtr& connection, const QString& sql, const QVariantList& params);

// An amount rounded to two decimals, as the money columns keep a page's price; every reader
// stores its prices through here.
double Cents(double amount);

// A date for a date column: none (NULL) for a null date.
QVariant DateValue(const QDateTime& t);

// The status line of a page some of whose rows or values were not stored; "" when all were:
// "<what>: 2 rows stored, 1 skipped (the bidder is empty). Not read, the stored value kept:
// item 1001: the end time "ENDS SOON"."
QString SkippedLine(const QString& what, int stored, const QStringList& skipped, const QStringList& unread = {});

// The page file read and cleaned: the page text every parser takes.
QString CleanPage(const QString& fileName, const ReaderContext& context);

// A whole-number setting: the number its text begins with, rounded; `strict` makes a text
// that is no number an lw::Error 13 ("Type mismatch") instead of 0.
int WholeSetting(const QString& section, const QString& key, const QString& defaultValue, bool strict);

} // namespace LWParseEngine::store
