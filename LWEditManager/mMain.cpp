/*
 * Keeps the edit manager's shared relay and connection in one function-local static context, made
 * on first use, and forwards status, sound and process requests to it.
 */
#include "LWEditManager/mMain.h"

#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Errors.h"

namespace LWEditManager::mMain {

LWTypeLibrary::cComponentContext& Context() {
    static LWTypeLibrary::cComponentContext context;
    return context;
}

LWTypeLibrary::cLinker* Linker() { return Context().Linker(); }
void SetLinker(LWTypeLibrary::cLinker* linker) { Context().SetLinker(linker); }
LWTypeLibrary::ConnectionPtr Connection() { return Context().Connection(); }
void SetConnection(LWTypeLibrary::ConnectionPtr connection) { Context().SetConnection(std::move(connection)); }

// Lets database callers get a numbered lw::Error naming this component instead of a null pointer.
LWTypeLibrary::ConnectionPtr RequireConnection() {
    auto connection = Connection();
    if (!connection)
        throw lw::Error(lw::ado::err::kNoConnection, QStringLiteral("The record editor has no database connection."),
                        QStringLiteral("LWEditManager"));
    return connection;
}

void Status(const QString& text) { Context().Status(text, 1); }

void PlaySound(const QString& wavFile) {
    // With no linker set, the sound is dropped without error.
    if (auto* linker = Linker())
        linker->PlaySound(wavFile);
}

void RequestProcess(const QString& key) { Context().RequestProcess(key); }

void ResetForTesting() { Context().Reset(); }

} // namespace LWEditManager::mMain
