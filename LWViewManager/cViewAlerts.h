#pragma once

#include "platform/ado/Types.h"

#include <QList>
#include <QString>

namespace LWViewManager {

// One alert ("Data Alert"): a named SQL query and the record kind its records are shown as.
struct AlertDefinition {
    QString Name;
    bool Enabled = false;
    QString CommandText; // a SELECT; may hold "*EBAYTIME*"
    QString Interface;   // a view table's name

    bool operator==(const AlertDefinition&) const = default;
};

// The longest the editor's trial run, and the alerts window's count of one alert, may take.
inline constexpr int kAlertTrialBoundMs = 2000;

// The component's handle on the alert list "ALERTLIST": a snapshot of the list, ordered by
// name, with a current row.
class cViewAlerts {
public:
    // Loads the snapshot.
    cViewAlerts();

    // Replaces the snapshot with a fresh copy of the list.
    void Refresh();
    const lw::ado::RecordsetPtr& Records() const { return m_records; }
    QList<AlertDefinition> Alerts() const;
    // Makes the first alert named exactly `name` the current row; false when there is none.
    bool Find(const QString& name);
    AlertDefinition Current() const;

    // The current alert's records: its query run with the site time in place of "*EBAYTIME*",
    // refused unless read-only, cut after `timeLimitMs` (0: no limit).
    lw::ado::RecordsetPtr rstCurrentView(int timeLimitMs = 0) const;

    // Removes the alert `name` (after a refresh) and saves the list; nothing when there is none.
    void Delete(const QString& name);
    // Writes the snapshot back as the list.
    void Save();

    // What the editor's "Submit Changes" does with the values typed: checks them in order
    // (error 131 with the editor's texts; a name another alert has), tries the query with the
    // site time in place of the placeholder, then adds the alert (`adding`) or changes the one
    // named `editedName` in the list as stored now (the snapshot is refreshed first, so what
    // others changed meanwhile stays), and saves the list. On failure the stored list is as
    // it was.
    void Submit(const AlertDefinition& alert, bool adding, const QString& editedName);

private:
    lw::ado::RecordsetPtr m_records;
};

// One row of the alerts window.
struct AlertListRow {
    AlertDefinition alert;
    bool triggered = false;
    QString records; // the count, "0", "UNKNOWN" for a disabled alert, or why it has none yet
};

// What CountAlerts gives an alert besides a count.
inline constexpr long kAlertDisabled = -1;   // not run
inline constexpr long kAlertNotCounted = -2; // cut at the bound
inline constexpr long kAlertCounting = -3;   // not counted yet (the window's count runs apart)

// The alerts with the site time now in place of "*EBAYTIME*", for CountAlerts on a worker.
QList<AlertDefinition> WithSiteTime(QList<AlertDefinition> alerts);
// The number of records each alert's query returns on `reader`, each cut after `boundMs`
// (kAlertNotCounted); kAlertDisabled for a disabled alert; a query that fails counts 0.
// Safe on a worker thread with a reader of its own when the SQL holds the site time already.
QList<long> CountAlerts(const lw::ado::ConnectionPtr& reader, const QList<AlertDefinition>& alerts, int boundMs);
// The alerts window's rows for `alerts` and their `counts`: every alert when `viewAll`, else
// the triggered ones.
QList<AlertListRow> AlertRows(const QList<AlertDefinition>& alerts, const QList<long>& counts, bool viewAll);
// Both at once on the user-interface thread, each query bound by the editor's trial bound.
QList<AlertListRow> ListAlerts(const cViewAlerts& alerts, bool viewAll);

} // namespace LWViewManager
