#pragma once

// The plug-in's own version: what its component reports and the update check compares.
namespace LWProcesses {
inline constexpr short kVersionMajor = 1;
inline constexpr short kVersionMinor = 2;
inline constexpr short kVersionRevision = 0;
} // namespace LWProcesses
