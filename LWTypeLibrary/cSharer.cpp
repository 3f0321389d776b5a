#include "LWTypeLibrary/cSharer.h"

#include "LWTypeLibrary/Version.h"

namespace LWTypeLibrary {

// Passes no context, so any relay or connection handed to this sharer is dropped.
cSharer::cSharer() : cSharerBase(QStringLiteral("Core Interface Manager"), kVersion) {}

} // namespace LWTypeLibrary
