#pragma once

#include <QString>

namespace lwlaunch {

// A plug-in is registered by the main program's plug-in loader, which leaves a mark under
// the local machine's key Software\Lotwise\Components\<name> (<name>: the file name without
// its extension). Installing or restoring a file that asks for registration clears the
// mark, so that the loader registers the new file at the next start. A failure is passed
// over: the worst outcome is a plug-in that is not registered again.
void clearRegistrationMark(const QString& componentPath);

// The registry key of the mark for the file at `componentPath`.
QString registrationMarkKey(const QString& componentPath);

} // namespace lwlaunch
