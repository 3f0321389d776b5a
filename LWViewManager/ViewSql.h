#pragma once

#include "platform/ado/Types.h"

#include <QDateTime>
#include <QString>

// SQL that reaches the view manager from the view lists and from the user's alerts. It is
// Jet SQL: it goes through the data layer's translator with the site time in place of
// "*EBAYTIME*", and it runs only when the database reports it read-only.
namespace LWViewManager {

// `sql` with every "*EBAYTIME*" (exact case) replaced by `siteTime` as ISO text
// ("2026-01-15 12:00:00"), which compares as text with the stored dates and, between "#"
// signs, is a date literal.
QString ReplaceEbayTime(const QString& sql, const QDateTime& siteTime);
// The same with the site clock's time now.
QString ReplaceEbayTime(const QString& sql);

// `sql` without a trailing top-level ORDER BY clause (one inside parentheses or a string
// stays), sorted on `column` instead: " ORDER BY [column] ASC|DESC", before a trailing LIMIT.
QString WithSortOrder(const QString& sql, const QString& column, bool ascending);

// Runs a Jet SELECT from a view list or an alert on `connection`: translated with the site
// time, refused (lw::Error) unless read-only. A positive `timeLimitMs` interrupts a query
// that runs longer (lw::Error kQueryTimedOut). The recordset is static and read-only.
lw::ado::RecordsetPtr OpenViewQuery(const lw::ado::ConnectionPtr& connection, const QString& jetSql,
                                    int timeLimitMs = 0);
// The translated, checked SQLite text of a Jet SELECT, without running it.
QString ViewQuerySql(const lw::ado::ConnectionPtr& connection, const QString& jetSql);

// The error a query cut at its time limit fails with ("Query timeout expired").
inline constexpr long kQueryTimedOut = static_cast<long>(static_cast<qint32>(0x80040E31u));

} // namespace LWViewManager
