/*
 * Keeps the library's one shared context and derives from it the linker, the status relay and the
 * download folder.
 */
#include "LWProcessManager/Library.h"

#include "platform/Folders.h"

namespace LWProcessManager {
LWTypeLibrary::cComponentContext& Context() {
    // Built on the first call and shared by every later one.
    static LWTypeLibrary::cComponentContext context;
    return context;
}

LWTypeLibrary::cLinker* Linker() { return Context().Linker(); }

void ReportStatus(const QString& text) { Context().Status(text); }

QString DownloadFolder() {
    const QString folder = lw::dataPath(QStringLiteral("TEMP"));
    lw::ensurePrivateFolder(folder);
    return folder;
}

} // namespace LWProcessManager
