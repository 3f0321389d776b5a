#pragma once

#include <QStringList>

namespace LWSnipeManager {

// How the program was asked to start.
enum class StartMode {
    Refused, // not started by the launcher
    Run,     // "RUN": show the main window
    Sleep,   // "SLEEP": start in the tray
};

// The start mode from the program's arguments (without the program's own name). The whole
// argument text must be exactly one of the two words, in upper case.
StartMode ParseCommandLine(const QStringList& arguments);

// The refusal's error number and text.
inline constexpr long RefusedCommandLineError = 222;
inline const char* const RefusedCommandLineText = "You must run Lotwise from the Launcher Application.";

} // namespace LWSnipeManager
