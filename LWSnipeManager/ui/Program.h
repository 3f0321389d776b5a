#pragma once

#include "LWSnipeManager/StartUpSequence.h"
#include "LWSnipeManager/ui/WebBrowser.h"
#include "LWTypeLibrary/IClock.h"

#include <QStringList>
#include <functional>
#include <vector>

class QApplication;

namespace LWSnipeManager {

// What the program is made of beside the shell itself.
struct ProgramParts {
    WebBrowserFactory browser;
    // The site clock shown in the status bar; none: the parse engine's.
    std::function<LWTypeLibrary::IClockPtr()> clock;
    // The fixed components in share order; empty: FixedComponents().
    std::vector<ComponentFactory> fixedComponents;
    // How long the start waits at a time for a database another program holds.
    int databaseWaitMs = StartUpSequence::DatabaseWaitMs;
};

// The fixed components of the program, in the order they are shared: the shell's own, the
// core library's, the process manager's, the parse engine's, the view manager's, the edit
// manager's and the data manager's (those that are part of this build).
std::vector<ComponentFactory> FixedComponents();

// The whole run of the main program: checks the command line (`arguments` without the
// program's name), runs the start-up and then the event loop until the main window is
// unloaded, and starts the launcher when a restart was asked for. Gives the exit code.
// SIGTERM and SIGINT end the program as closing its main window does.
int RunMain(QApplication& app, const QStringList& arguments, ProgramParts parts);

} // namespace LWSnipeManager
