#pragma once

// A data view's test on a desktop with a window manager (Xvfb with openbox): skipped without an
// X server; a fresh database with three snipes.
#include "../../tests/ViewFixture.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ui/frmDataView.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace lw::test {

class DataViewDesktop : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager";
        ViewFixture::SetUp();
        addThreeSnipes();
    }
    void TearDown() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        if (window)
            window->close();
        EXPECT_TRUE(LWViewManager::WaitForReads(20000));
        QCoreApplication::sendPostedEvents();
        ViewFixture::TearDown();
    }
    lw::test::ScopedPrompter prompts;
    QPointer<LWViewManager::frmDataView> window;
};

} // namespace lw::test
