#include "LWViewManager/mMain.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"

namespace LWViewManager::mMain {
LWTypeLibrary::cComponentContext& Context() {
    static LWTypeLibrary::cComponentContext context;
    return context;
}

LWTypeLibrary::cLinker* Linker() { return Context().Linker(); }
void SetLinker(LWTypeLibrary::cLinker* linker) { Context().SetLinker(linker); }
LWTypeLibrary::ConnectionPtr Connection() { return Context().Connection(); }
void SetConnection(LWTypeLibrary::ConnectionPtr connection) { Context().SetConnection(std::move(connection)); }

LWTypeLibrary::ConnectionPtr RequireConnection() {
    LWTypeLibrary::ConnectionPtr connection = Context().Connection();
    if (!connection)
        throw lw::Error(91, QStringLiteral("Object variable or With block variable not set"),
                        QStringLiteral("View Manager"));
    return connection;
}

LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& ComponentViewMenus() {
    static LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> menus;
    return menus;
}

void Status(const QString& text) { Context().Status(text, 1); }

void PlaySound(const QString& wavFile) {
    if (LWTypeLibrary::cLinker* linker = Context().Linker())
        linker->PlaySound(wavFile);
}

void CompleteProcess(const QString& key) { Context().CompleteProcess(key); }

LWTypeLibrary::IClockPtr NewSiteClock() { return std::make_shared<LWParseEngine::cEBayClock>(); }

QDateTime SiteTime() { return LWParseEngine::cEBayClock().Time(); }

} // namespace LWViewManager::mMain
