#pragma once

// The view manager's own version: what its component reports and the update check compares.
namespace LWViewManager {
inline constexpr short kVersionMajor = 1;
inline constexpr short kVersionMinor = 2;
inline constexpr short kVersionRevision = 3;
} // namespace LWViewManager
