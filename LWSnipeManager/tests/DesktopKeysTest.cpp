// Keys as the X server delivers them to the active window on a desktop with a window manager
// (scripts/xvfb-test.sh --wm): the program started in this process against the fake site,
// each window opened by its command and given the keys by the window manager, and the keys
// typed with xdotool, so that they reach whatever control of that window has the focus.
#include "ProcessEditorWindow.h"
#include "ProgramRun.h"

#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "tests/support/WaitFor.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

using lw::test::waitFor;
using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::MainWindow;

constexpr int XEventWaitMs = 30000;

QWidget* shownWindow(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

// A key typed on the desktop: xdotool sends it to the X server, which gives it to the active
// window; without xdotool, to the focused control, as the X key event would reach it.
void typeKey(const char* xName, Qt::Key key) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xdotool.isEmpty())
        QProcess::execute(xdotool, {QStringLiteral("key"), QString::fromLatin1(xName)});
    else if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, key);
}

bool activeWithKeys(QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
           window->isActiveWindow() && QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing");
}

using DesktopKeys = LWSnipeManager::test::ProgramRun;

TEST_F(DesktopKeys, EscapeEnterAndTabReachTheActiveWindow) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        // What the window's keys do, once it is active; null when all went as it should.
        std::function<QString(QPointer<QWidget>)> keys;
    };
    const auto escapeCloses = [](QPointer<QWidget> window) {
        typeKey("Escape", Qt::Key_Escape);
        return waitFor([&] { return !window || !window->isVisible(); }, XEventWaitMs)
                   ? QString()
                   : QStringLiteral("Escape did not close the window; the focus is on %1").arg(focusName());
    };
    const Case cases[] = {
        {"Configurations",
         [] {
             LWSnipeManager::shellCommands().showSettings();
             return LWSnipeManager::gConfigManager
                        ? dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get())->Window()
                        : nullptr;
         },
         [&](QPointer<QWidget> window) {
             // From the tree, Tab goes into the page on view, not to "Submit".
             auto* frame = window->findChild<QWidget*>(QStringLiteral("fraConfig"));
             typeKey("Tab", Qt::Key_Tab);
             if (!waitFor([&] { return frame && frame->isAncestorOf(QApplication::focusWidget()); }, XEventWaitMs))
                 return QStringLiteral("Tab from the tree went to %1").arg(focusName());
             return escapeCloses(window);
         }},
        {"About",
         [] {
             LWSnipeManager::shellCommands().showAbout();
             return shownWindow("frmAbout");
         },
         escapeCloses},
        {"search window",
         [] {
             LWSnipeManager::shellCommands().showSearch();
             return shownWindow("frmEBaySearch");
         },
         [&](QPointer<QWidget> window) {
             if (focusName() != QLatin1String("txtSearch"))
                 return QStringLiteral("the window starts in %1").arg(focusName());
             return escapeCloses(window);
         }},
        {"account editor",
         [] {
             LWEditManager::cEditManager().EditRecords(QString(), QStringLiteral("User"),
                                                       LWSnipeManager::Context().Connection(), -1);
             return LWEditManager::EditorForms::Window(QStringLiteral("frmUsersEdit"));
         },
         escapeCloses},
        {"Edit Process", [] { return LWSnipeManager::test::OpenProcessEditor(); },
         [&](QPointer<QWidget> window) {
             auto* submit = window->findChild<QPushButton*>(QStringLiteral("cmdSubmit"));
             submit->setFocus(Qt::TabFocusReason);
             if (!waitFor([&] { return submit->hasFocus(); }, XEventWaitMs))
                 return QStringLiteral("Submit did not take the focus");
             // "Submit" saves the process and closes the window.
             typeKey("Return", Qt::Key_Return);
             return waitFor([&] { return !window || !window->isVisible(); }, XEventWaitMs)
                        ? QString()
                        : QStringLiteral("Enter on the focused Submit did not press it");
         }},
    };
    runProgram([&](frmBrowser&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QPointer<QWidget> window = c.open();
            ASSERT_TRUE(window) << "did not open";
            window->activateWindow();
            ASSERT_TRUE(waitFor([&] { return activeWithKeys(window); }, XEventWaitMs))
                << "the window did not get the keys; the focus is on " << focusName().toStdString();
            const QString fault = c.keys(window);
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            if (window && window->isVisible())
                window->close();
            QCoreApplication::processEvents();
        }
    });
}

} // namespace
