#pragma once

#include <functional>

namespace LWSnipeManager {

// Whether a restart the program asks for itself has to wait: a snipe of one of the user's
// accounts, still watching, whose auction has not ended and whose send time by the site
// clock is at most its monitoring window ("SnipeMinutesWarning" minutes) away or already
// past. A restart then would drop the bid.
bool SnipeInMonitoringWindow();

// How long a postponed restart waits before it asks again.
inline constexpr int RestartRetryMs = 15000;

// Replaces the question above (tests); an empty function restores it.
void SetSnipeWindowProbe(std::function<bool()> probe);

} // namespace LWSnipeManager
