#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The plug-in's own version: what its component reports and the update check compares.
namespace LWProcesses {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 0};
} // namespace LWProcesses
