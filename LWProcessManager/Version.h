#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The process manager's own version: what its component reports and the update check compares.
namespace LWProcessManager {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 1};
} // namespace LWProcessManager
