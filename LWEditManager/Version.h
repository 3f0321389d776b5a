#pragma once

// The edit manager's own version: what its component reports to the host.
namespace LWEditManager {
inline constexpr short kVersionMajor = 1;
inline constexpr short kVersionMinor = 2;
inline constexpr short kVersionRevision = 0;
} // namespace LWEditManager
