#pragma once

#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cComponentContext.h"

namespace LWParseEngine {

// What a reader acts through: the relay and the connection of the component that made it.
// Readers take it when they are made, so their requests go out through that component.
using ReaderContext = LWTypeLibrary::cComponentContext;

// The parse engine's own context.
inline const ReaderContext& EngineContext() { return mMain::Context(); }

} // namespace LWParseEngine
