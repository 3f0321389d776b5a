#pragma once

#include <QString>

#include <vector>

namespace LWDataManager {

// A stored view from which the data views of one record kind read their rows. Its SELECT
// list fixes the positions that the view-column list refers to.
struct InterfaceQuery {
    QString name;
    QString sql;
};

// The interface queries in the order they are built. Only SQLite's own functions appear in
// them, so that any SQLite tool can read the views.
const std::vector<InterfaceQuery>& interfaceQueries();

// The SQL of a money value shown as text with two decimals and no digit before the point
// below one (0.5 reads ".50", -0.5 "-.50"; Null stays Null).
QString moneyText(const QString& column);

// The version the interface queries are built to ("Interfaces").
inline constexpr short kInterfacesVersion = 6;

} // namespace LWDataManager
