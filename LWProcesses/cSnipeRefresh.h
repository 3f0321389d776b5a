#pragma once

#include "LWTypeLibrary/IProcess.h"

namespace LWProcesses {

// The process "REFRESHSNIPES": rebuilds the pending snipes from the database. A snipe
// whose bid is on its way keeps its entry, so that no refresh can make it due again.
class cSnipeRefresh : public LWTypeLibrary::IProcess {
public:
    static const QString ProcedureName; // "QSnipesToSendHour"
    static const QString ProcedureText;
    static constexpr short ProcedureVersion = 1;

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("REFRESHSNIPES"); }
    QString Subject() const override { return LWTypeLibrary::SystemProcessesSubject; }
    QString Description() const override { return QString(""); }
    QString Name() const override { return QString(""); }

private:
    void refresh();
    bool m_procedureEnsured = false;
};

} // namespace LWProcesses
