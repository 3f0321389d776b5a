#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The view manager's own version: what its component reports and the update check compares.
namespace LWViewManager {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 3};
} // namespace LWViewManager
