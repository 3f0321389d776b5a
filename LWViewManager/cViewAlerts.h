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
};

// The longest an alert query may run when the program tests for alerts or lists them, so
// that neither the scheduler's tick nor the window waits for a slow one.
inline constexpr int kAlertQueryBoundMs = 40;
// The longest the editor's trial run may take.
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
    // named `editedName`, and saves the list. On failure the stored list and the snapshot are
    // as they were.
    void Submit(const AlertDefinition& alert, bool adding, const QString& editedName);

private:
    lw::ado::RecordsetPtr m_records;
};

// One row of the alerts window.
struct AlertListRow {
    AlertDefinition alert;
    bool triggered = false;
    QString records; // the count, "0", or "UNKNOWN" for a disabled alert
};

// The alerts window's rows: every alert when `viewAll`, else the triggered ones. A query that
// fails or runs past the bound counts as returning no records.
QList<AlertListRow> ListAlerts(const cViewAlerts& alerts, bool viewAll);

} // namespace LWViewManager
