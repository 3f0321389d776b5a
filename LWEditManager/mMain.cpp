#include "LWEditManager/mMain.h"

#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Errors.h"

namespace LWEditManager::mMain {
namespace {

struct State {
    LWTypeLibrary::cLinker* linker = nullptr;
    LWTypeLibrary::ConnectionPtr connection;
};

State& state() {
    static State s;
    return s;
}

} // namespace

LWTypeLibrary::cLinker* Linker() { return state().linker; }
void SetLinker(LWTypeLibrary::cLinker* linker) { state().linker = linker; }
LWTypeLibrary::ConnectionPtr Connection() { return state().connection; }
void SetConnection(LWTypeLibrary::ConnectionPtr connection) { state().connection = std::move(connection); }

LWTypeLibrary::ConnectionPtr RequireConnection() {
    auto connection = Connection();
    if (!connection)
        throw lw::Error(lw::ado::err::kNoConnection, QStringLiteral("The record editor has no database connection."),
                        QStringLiteral("LWEditManager"));
    return connection;
}

void Status(const QString& text) {
    if (auto* linker = Linker())
        linker->StatusChange(text, 1);
}

void PlaySound(const QString& wavFile) {
    if (auto* linker = Linker())
        linker->PlaySound(wavFile);
}

void RequestProcess(const QString& key) {
    if (auto* linker = Linker())
        linker->ExecuteProcess(key);
}

void ResetForTesting() { state() = State{}; }

} // namespace LWEditManager::mMain
