/*
 * Holds the relay and the connection in two file-level globals and forwards status, sound and
 * completion calls to the relay, doing nothing when none is set. Connection may return null, which
 * RequireConnection turns into error 91. The view menu collection is a function-local static,
 * created at its first use.
 */
#include "LWViewManager/mMain.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"

namespace LWViewManager::mMain {
namespace {

LWTypeLibrary::cLinker* g_linker = nullptr;
LWTypeLibrary::ConnectionPtr g_connection;

} // namespace

LWTypeLibrary::cLinker* Linker() { return g_linker; }
void SetLinker(LWTypeLibrary::cLinker* linker) { g_linker = linker; }
LWTypeLibrary::ConnectionPtr Connection() { return g_connection; }
// Replacing the pointer drops this module's hold on the previous connection.
void SetConnection(LWTypeLibrary::ConnectionPtr connection) { g_connection = std::move(connection); }

LWTypeLibrary::ConnectionPtr RequireConnection() {
    if (!g_connection)
        throw lw::Error(91, QStringLiteral("Object variable or With block variable not set"),
                        QStringLiteral("View Manager"));
    return g_connection;
}

LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& ComponentViewMenus() {
    static LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> menus;
    return menus;
}

void Status(const QString& text) {
    if (g_linker)
        g_linker->StatusChange(text, 1);
}

void PlaySound(const QString& wavFile) {
    if (g_linker)
        g_linker->PlaySound(wavFile);
}

void CompleteProcess(const QString& key) {
    if (g_linker)
        g_linker->ProcessComplete(key);
}

LWTypeLibrary::IClockPtr NewSiteClock() { return std::make_shared<LWParseEngine::cEBayClock>(); }

// A fresh clock is built for each call.
QDateTime SiteTime() { return LWParseEngine::cEBayClock().Time(); }

} // namespace LWViewManager::mMain
