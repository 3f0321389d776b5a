#pragma once

#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/ISharer.h"

#include <QString>

namespace LWTypeLibrary {
class cLinker;
}

namespace LWParseEngine {

// What a reader acts through: the relay and the connection of the component that made it.
// Readers take it when they are made, so their requests go out through that component.
class ReaderContext {
public:
    LWTypeLibrary::cLinker* Linker() const { return mMain::Linker(); }
    LWTypeLibrary::ConnectionPtr Connection() const { return mMain::Connection(); }
    void Status(const QString& text) const { mMain::Status(text); }
};

// The parse engine's own context.
inline const ReaderContext& EngineContext() {
    static const ReaderContext context;
    return context;
}

} // namespace LWParseEngine
