#pragma once

#include "LWTypeLibrary/cSharerBase.h"

// The edit manager's own version: what its component reports to the host.
namespace LWEditManager {
inline constexpr LWTypeLibrary::ComponentVersion kVersion{1, 2, 0};
} // namespace LWEditManager
