#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The parse engine's own version: what its component reports and the update check compares.
namespace LWParseEngine {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 4};
} // namespace LWParseEngine
