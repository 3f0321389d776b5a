// A timing record's row in table Processes, through the connection the host handed over
// last. Failures leave the in-memory record as it is: the schedule goes on with it, and
// the status line says what went wrong (a database that cannot be written, for one).
#include "LWProcessManager/cProcessDetail.h"

#include "LWProcessManager/Library.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWProcessManager {

void cProcessDetail::Load(const QString& key) {
    Key = key;
    const LWTypeLibrary::ConnectionPtr connection = Context().Connection();
    if (!connection)
        return;
    try {
        const lw::ado::RecordsetPtr rs = connection->Execute(
            QStringLiteral("SELECT Prc_ChildProcess, Prc_LastExecution, Prc_TimerDelay, Prc_Enabled "
                           "FROM Processes WHERE Prc_Key = ?"),
            {key});
        if (rs->Eof())
            return;
        // A Null or unreadable column keeps the field's value.
        const QVariant child = rs->Collect(QStringLiteral("Prc_ChildProcess"));
        if (!child.isNull())
            ChildProcess = child.toString();
        const QVariant last = rs->Collect(QStringLiteral("Prc_LastExecution"));
        if (last.toDateTime().isValid())
            LastExecution = last.toDateTime();
        bool ok = false;
        const int delay = rs->Collect(QStringLiteral("Prc_TimerDelay")).toInt(&ok);
        if (ok)
            SetSecondsDelay(delay);
        const QVariant enabled = rs->Collect(QStringLiteral("Prc_Enabled"));
        if (!enabled.isNull())
            Enabled = enabled.toBool();
    } catch (const std::exception& e) {
        ReportStatus(QStringLiteral("The timing of process %1 could not be read: %2")
                         .arg(key, QString::fromLocal8Bit(e.what())));
    }
}

void cProcessDetail::Save() {
    const LWTypeLibrary::ConnectionPtr connection = Context().Connection();
    if (!connection)
        return;
    const QVariant last = LastExecution.isValid() ? QVariant(LastExecution) : QVariant();
    try {
        long changed = 0;
        connection->Execute(QStringLiteral("UPDATE Processes SET Prc_ChildProcess = ?, Prc_LastExecution = ?, "
                                           "Prc_TimerDelay = ?, Prc_Enabled = ? WHERE Prc_Key = ?"),
                            {ChildProcess, last, m_delay, Enabled, Key}, &changed);
        if (changed == 0)
            connection->Execute(QStringLiteral("INSERT INTO Processes (Prc_Key, Prc_ChildProcess, Prc_LastExecution, "
                                               "Prc_TimerDelay, Prc_Enabled) VALUES (?, ?, ?, ?, ?)"),
                                {Key, ChildProcess, last, m_delay, Enabled});
    } catch (const std::exception& e) {
        ReportStatus(QStringLiteral("The timing of process %1 could not be saved: %2")
                         .arg(Key, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace LWProcessManager
