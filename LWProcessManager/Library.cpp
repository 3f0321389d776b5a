#include "LWProcessManager/Library.h"

#include "LWTypeLibrary/cLinker.h"

#include "platform/Folders.h"

namespace LWProcessManager {
namespace {

LWTypeLibrary::cLinker* g_linker = nullptr;
LWTypeLibrary::ConnectionPtr g_connection;

} // namespace

LWTypeLibrary::cLinker* Linker() { return g_linker; }
void SetLinker(LWTypeLibrary::cLinker* linker) { g_linker = linker; }
LWTypeLibrary::ConnectionPtr Connection() { return g_connection; }
void SetConnection(LWTypeLibrary::ConnectionPtr connection) { g_connection = std::move(connection); }

void ReportStatus(const QString& text) {
    if (g_linker)
        g_linker->StatusChange(text, 1);
}

QString DownloadFolder() {
    const QString folder = lw::dataPath(QStringLiteral("TEMP"));
    lw::ensurePrivateFolder(folder);
    return folder;
}

} // namespace LWProcessManager
