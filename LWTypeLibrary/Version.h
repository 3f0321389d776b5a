#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The library's own version: what its component reports and the update check compares.
namespace LWTypeLibrary {
inline constexpr ComponentVersion kVersion{1, 2, 0};
} // namespace LWTypeLibrary
