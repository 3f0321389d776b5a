#pragma once

// The library's own version: what its component reports and the update check compares.
namespace LWTypeLibrary {
inline constexpr short kVersionMajor = 1;
inline constexpr short kVersionMinor = 2;
inline constexpr short kVersionRevision = 0;
} // namespace LWTypeLibrary
