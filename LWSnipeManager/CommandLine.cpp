#include "LWSnipeManager/CommandLine.h"

namespace LWSnipeManager {

StartMode ParseCommandLine(const QStringList& arguments) {
    // The launcher passes one word; "RUN" followed by anything, even a blank, is not "RUN".
    if (arguments.size() != 1)
        return StartMode::Refused;
    if (arguments.front() == QLatin1String("RUN"))
        return StartMode::Run;
    if (arguments.front() == QLatin1String("SLEEP"))
        return StartMode::Sleep;
    return StartMode::Refused;
}

} // namespace LWSnipeManager
