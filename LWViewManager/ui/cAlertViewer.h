#pragma once

#include "LWTypeLibrary/IDisplay.h"

namespace LWViewManager {

// The display "AlertViewer": shows the one alerts window, making it when it does not exist.
// The window counts as visible while it is shown and not minimised.
class cAlertViewer : public LWTypeLibrary::IDisplay {
public:
    QString Key() const override { return QStringLiteral("AlertViewer"); }
    QString Name() const override { return QStringLiteral("Alerts"); }
    QString Icon() const override { return QStringLiteral("alerts"); }
    bool IsVisible() const override;
    void Show() override;
    void Unload() override;
    void Move(int left, int top, int width, int height) override;
    void Hide() override { Unload(); }
};

} // namespace LWViewManager
