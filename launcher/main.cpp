// lwlaunch: the program the user starts. It checks the prerequisites, waits for a running
// main program to end, installs the component updates it prepared and starts it.
#include "launcher/mMain.h"
#include "launcher/ui/WidgetLauncherWindows.h"
#include "platform/Prompter.h"
#include "platform/ui/WidgetPrompter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lwlaunch"));
    lw::WidgetPrompter prompter;
    lw::Prompter::setInstance(&prompter);
    lwlaunch::WidgetLauncherWindows windows;
    lwlaunch::mMain::Options options;
    options.folders = lwlaunch::LaunchFolders::current();
    options.windows = &windows;
    lwlaunch::mMain launcher(std::move(options));
    // The launcher has no window of its own; it lives on only while the prerequisites
    // window is open.
    const int rc = launcher.Main() ? QApplication::exec() : 0;
    lw::Prompter::setInstance(nullptr);
    return rc;
}
