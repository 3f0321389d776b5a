#pragma once

#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/cComponentContext.h"

namespace LWEditManager {

// The state every class and form of the edit manager shares: the relay and the database
// connection handed over last, kept in the component's context. The host hands both through
// cSharer; every EditRecords call hands its own connection too, and whichever came last is
// used.
namespace mMain {

LWTypeLibrary::cComponentContext& Context();

LWTypeLibrary::cLinker* Linker();
void SetLinker(LWTypeLibrary::cLinker* linker);
// May be null before the host or a caller has handed one.
LWTypeLibrary::ConnectionPtr Connection();
void SetConnection(LWTypeLibrary::ConnectionPtr connection);
// The connection, or lw::Error (3709) when none has been handed yet.
LWTypeLibrary::ConnectionPtr RequireConnection();

// Through the relay when there is one.
void Status(const QString& text);
void PlaySound(const QString& wavFile);
void RequestProcess(const QString& key);

// Forgets the state above (tests).
void ResetForTesting();

} // namespace mMain
} // namespace LWEditManager
