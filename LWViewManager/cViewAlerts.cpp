/*
 * Keeps a recordset snapshot of the alert list with a current row, and edits it. Submit validates
 * an alert, refreshes the snapshot, checks for name clashes and trial-runs the query. It then adds
 * or changes the row and saves, cancelling and reloading on failure; Delete also refreshes first.
 * The free functions count alerts' records and turn the counts into window rows, with negative
 * counts carrying the disabled, cut and pending states through to the row texts.
 */
#include "LWViewManager/cViewAlerts.h"

#include "LWDataManager/ViewLists.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <algorithm>

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("View Manager");
const QString kList = QString::fromLatin1(LWDataManager::kAlertList);

// Every editor refusal is error 131 with the given text.
[[noreturn]] void refuse(const QString& text) { throw lw::Error(131, text, kSource); }

AlertDefinition rowOf(lw::ado::Recordset& rst) {
    AlertDefinition alert;
    alert.Name = rst.Fields().Item(QStringLiteral("Name")).Value().toString();
    const QVariant enabled = rst.Fields().Item(QStringLiteral("Enabled")).Value();
    // A null Enabled field reads as disabled.
    alert.Enabled = !enabled.isNull() && enabled.toBool();
    alert.CommandText = rst.Fields().Item(QStringLiteral("CommandText")).Value().toString();
    alert.Interface = rst.Fields().Item(QStringLiteral("Interface")).Value().toString();
    return alert;
}

lw::ado::RecordsetPtr queryOf(const AlertDefinition& alert, int timeLimitMs) {
    // Runs on the main connection, so RequireConnection's error 91 reaches the caller when there
    // is none.
    return OpenViewQuery(mMain::RequireConnection(), alert.CommandText, timeLimitMs);
}

} // namespace

// Because the constructor refreshes, it throws when the alert list is unavailable.
cViewAlerts::cViewAlerts() { Refresh(); }

void cViewAlerts::Refresh() {
    m_records = LWDataManager::getXMLFile(kList);
    if (!m_records)
        throw lw::Error(91, QStringLiteral("The alert list is not available."), kSource);
}

QList<AlertDefinition> cViewAlerts::Alerts() const {
    QList<AlertDefinition> alerts;
    // The current row is kept by bookmark and restored after the full scan. When the cursor is off
    // either end, nothing is restored and it stays at Eof.
    const QVariant here = m_records->Eof() || m_records->Bof() ? QVariant() : m_records->Bookmark();
    for (m_records->MoveFirst(); !m_records->Eof(); m_records->MoveNext())
        alerts << rowOf(*m_records);
    if (here.isValid())
        m_records->setBookmark(here);
    return alerts;
}

bool cViewAlerts::Find(const QString& name) {
    // Leaves the cursor on the first match, or at Eof when there is none.
    for (m_records->MoveFirst(); !m_records->Eof(); m_records->MoveNext())
        if (m_records->Fields().Item(QStringLiteral("Name")).Value().toString() == name)
            return true;
    return false;
}

// Reads whichever row is current, so callers position it with Find first.
AlertDefinition cViewAlerts::Current() const { return rowOf(*m_records); }

lw::ado::RecordsetPtr cViewAlerts::rstCurrentView(int timeLimitMs) const { return queryOf(Current(), timeLimitMs); }

void cViewAlerts::Delete(const QString& name) {
    Refresh();
    if (!Find(name))
        return;
    m_records->Delete();
    // Off the deleted row: the list is saved from a row that is still there.
    m_records->MoveFirst();
    Save();
}

void cViewAlerts::Save() { LWDataManager::setXMLFile(kList, m_records); }

void cViewAlerts::Submit(const AlertDefinition& alert, bool adding, const QString& editedName) {
    if (alert.Interface.isEmpty())
        refuse(QStringLiteral("You must enter an interface for the data source to implement."));
    if (alert.Name.isEmpty())
        refuse(QStringLiteral("You must create a name for the data source grid."));
    if (alert.CommandText.isEmpty())
        refuse(QStringLiteral("You must enter a SQL SELECT Querydefining the records returned by the alert."));
    // The list as it is now: the alerts window may have changed or deleted alerts since the
    // editor opened, and only this one alert is the editor's to write.
    Refresh();
    // When adding, any equal name clashes. When editing, only a name other than the edited one
    // clashes: editing "Ending" under "Ending" passes, while adding "Ending" again is refused.
    for (const AlertDefinition& other : Alerts())
        if (other.Name == alert.Name && (adding || other.Name != editedName))
            refuse(QStringLiteral("A data alert named \"%1\" already exists.").arg(alert.Name));
    // The trial run reads the records as the checker will: with the site time in place.
    queryOf(alert, kAlertTrialBoundMs);

    // This Find also puts the cursor on the row to change. It fails when the alert was deleted
    // since the editor opened.
    if (!adding && !Find(editedName))
        refuse(QStringLiteral("The data alert \"%1\" no longer exists.").arg(editedName));
    try {
        if (adding)
            m_records->AddNew();
        m_records->Fields().Item(QStringLiteral("Name")).setValue(alert.Name);
        m_records->Fields().Item(QStringLiteral("Interface")).setValue(alert.Interface);
        m_records->Fields().Item(QStringLiteral("Enabled")).setValue(alert.Enabled);
        m_records->Fields().Item(QStringLiteral("CommandText")).setValue(alert.CommandText);
        m_records->Update();
        Save();
    } catch (...) {
        // A pending add or edit is cancelled and the snapshot reloaded, so this object again
        // matches the stored list before the error is rethrown.
        if (m_records->EditMode() != lw::ado::adEditNone)
            m_records->CancelUpdate();
        Refresh();
        throw;
    }
}

QList<AlertDefinition> WithSiteTime(QList<AlertDefinition> alerts) {
    for (AlertDefinition& alert : alerts)
        alert.CommandText = ReplaceEbayTime(alert.CommandText);
    return alerts;
}

QList<long> CountAlerts(const lw::ado::ConnectionPtr& reader, const QList<AlertDefinition>& alerts, int boundMs) {
    QList<long> counts;
    for (const AlertDefinition& alert : alerts) {
        long count = kAlertDisabled;
        if (alert.Enabled) {
            try {
                // A negative RecordCount is raised to 0.
                count = std::max(0L, OpenReaderQuery(reader, alert.CommandText, boundMs)->RecordCount());
            } catch (const lw::Error& e) {
                // Only the timeout code maps to kAlertNotCounted; any other lw::Error counts as no
                // records.
                count = e.number() == kQueryTimedOut ? kAlertNotCounted : 0;
            } catch (...) {
                count = 0; // a query that fails lists like one without records
            }
        }
        counts << count;
    }
    return counts;
}

QList<AlertListRow> AlertRows(const QList<AlertDefinition>& alerts, const QList<long>& counts, bool viewAll) {
    QList<AlertListRow> rows;
    for (qsizetype i = 0; i < alerts.size(); ++i) {
        AlertListRow row{alerts[i], false, QString()};
        // Alerts beyond the end of counts get kAlertCounting, shown as "Counting...".
        const long count = i < counts.size() ? counts[i] : kAlertCounting;
        // Disabled is tested first, so a disabled alert reads UNKNOWN whatever its count.
        if (!row.alert.Enabled)
            row.records = QStringLiteral("UNKNOWN");
        else if (count == kAlertNotCounted)
            row.records = QStringLiteral("NOT COUNTED (too slow)");
        else if (count == kAlertCounting)
            row.records = QStringLiteral("Counting...");
        else
            row.records = QString::number(std::max(0L, count));
        // Only a positive count triggers; 0 and every negative marker never do.
        row.triggered = row.alert.Enabled && count > 0;
        if (viewAll || row.triggered)
            rows << row;
    }
    return rows;
}

QList<AlertListRow> ListAlerts(const cViewAlerts& alerts, bool viewAll) {
    const QList<AlertDefinition> all = alerts.Alerts();
    // Counts on ReaderFor's connection, with the site time put in place before the queries run.
    return AlertRows(all, CountAlerts(ReaderFor(mMain::RequireConnection()), WithSiteTime(all), kAlertTrialBoundMs),
                     viewAll);
}

} // namespace LWViewManager
