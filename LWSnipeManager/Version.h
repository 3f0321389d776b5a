#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The main program's own version: what its component "Application" reports and the update
// check compares.
namespace LWSnipeManager {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 10};
} // namespace LWSnipeManager
