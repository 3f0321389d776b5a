#pragma once

// What the alert check is shown through, and a check whose queries no machine's speed cuts,
// for the tests of the check and of the alerts window.
#include "LWTypeLibrary/IDisplay.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cAlertChecker.h"
#include "platform/ado/Recordset.h"

#include <QSet>

#include <functional>

namespace lw::test {

// For tests that are not about the check's time bound: the queries run on the reader as the
// program runs them, but neither a slow machine nor a sanitizer cuts them, and each alert is
// given the whole bound (the clock the check measures by stands). The alerts named in `notRun`
// count as returning no records without their queries running.
inline LWViewManager::cAlertChecker uncutChecker(std::function<LWTypeLibrary::IDisplayPtr()> display,
                                                 const QSet<QString>& notRun = {}) {
    constexpr int kUncutMs = 20000;
    return LWViewManager::cAlertChecker(
        std::move(display),
        [notRun](const lw::ado::ConnectionPtr& reader, const LWViewManager::AlertDefinition& alert, int) -> long {
            if (notRun.contains(alert.Name))
                return 0;
            return LWViewManager::OpenReaderQuery(reader, alert.CommandText, kUncutMs)->RecordCount();
        },
        [] { return qint64(0); });
}

// The alerts window as the checker sees it.
class CountingDisplay : public LWTypeLibrary::IDisplay {
public:
    QString Key() const override { return QStringLiteral("AlertViewer"); }
    QString Name() const override { return QStringLiteral("Alerts"); }
    QString Icon() const override { return QString(); }
    bool IsVisible() const override { return visible; }
    void Show() override { ++shown; }
    void Unload() override {}
    void Move(int, int, int, int) override {}
    void Hide() override {}
    int shown = 0;
    bool visible = false; // closed by the user after each showing, unless a test says otherwise
};

} // namespace lw::test
