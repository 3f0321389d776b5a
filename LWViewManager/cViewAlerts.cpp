#include "LWViewManager/cViewAlerts.h"

#include "LWDataManager/ViewLists.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("View Manager");
const QString kList = QString::fromLatin1(LWDataManager::kAlertList);

[[noreturn]] void refuse(const QString& text) { throw lw::Error(131, text, kSource); }

AlertDefinition rowOf(lw::ado::Recordset& rst) {
    AlertDefinition alert;
    alert.Name = rst.Fields().Item(QStringLiteral("Name")).Value().toString();
    const QVariant enabled = rst.Fields().Item(QStringLiteral("Enabled")).Value();
    alert.Enabled = !enabled.isNull() && enabled.toBool();
    alert.CommandText = rst.Fields().Item(QStringLiteral("CommandText")).Value().toString();
    alert.Interface = rst.Fields().Item(QStringLiteral("Interface")).Value().toString();
    return alert;
}

lw::ado::RecordsetPtr queryOf(const AlertDefinition& alert, int timeLimitMs) {
    return OpenViewQuery(mMain::RequireConnection(), alert.CommandText, timeLimitMs);
}

} // namespace

cViewAlerts::cViewAlerts() { Refresh(); }

void cViewAlerts::Refresh() {
    m_records = LWDataManager::getXMLFile(kList);
    if (!m_records)
        throw lw::Error(91, QStringLiteral("The alert list is not available."), kSource);
}

QList<AlertDefinition> cViewAlerts::Alerts() const {
    QList<AlertDefinition> alerts;
    const QVariant here = m_records->Eof() || m_records->Bof() ? QVariant() : m_records->Bookmark();
    for (m_records->MoveFirst(); !m_records->Eof(); m_records->MoveNext())
        alerts << rowOf(*m_records);
    if (here.isValid())
        m_records->setBookmark(here);
    return alerts;
}

bool cViewAlerts::Find(const QString& name) {
    for (m_records->MoveFirst(); !m_records->Eof(); m_records->MoveNext())
        if (m_records->Fields().Item(QStringLiteral("Name")).Value().toString() == name)
            return true;
    return false;
}

AlertDefinition cViewAlerts::Current() const { return rowOf(*m_records); }

lw::ado::RecordsetPtr cViewAlerts::rstCurrentView(int timeLimitMs) const { return queryOf(Current(), timeLimitMs); }

void cViewAlerts::Delete(const QString& name) {
    Refresh();
    if (!Find(name))
        return;
    m_records->Delete();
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
    for (const AlertDefinition& other : Alerts())
        if (other.Name == alert.Name && (adding || other.Name != editedName))
            refuse(QStringLiteral("A data alert named \"%1\" already exists.").arg(alert.Name));
    // The trial run reads the records as the checker will: with the site time in place.
    queryOf(alert, kAlertTrialBoundMs);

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
        if (m_records->EditMode() != lw::ado::adEditNone)
            m_records->CancelUpdate();
        Refresh();
        throw;
    }
}

QList<AlertListRow> ListAlerts(const cViewAlerts& alerts, bool viewAll) {
    QList<AlertListRow> rows;
    for (const AlertDefinition& alert : alerts.Alerts()) {
        AlertListRow row{alert, false, QString()};
        if (!alert.Enabled) {
            row.records = QStringLiteral("UNKNOWN");
        } else {
            long count = 0;
            try {
                count = queryOf(alert, kAlertQueryBoundMs)->RecordCount();
            } catch (...) {
                // A query that fails lists like one without records.
            }
            row.triggered = count > 0;
            row.records = QString::number(std::max(0L, count));
        }
        if (viewAll || row.triggered)
            rows << row;
    }
    return rows;
}

} // namespace LWViewManager
