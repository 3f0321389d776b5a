#pragma once

#include <QString>

// A user's own end of the program while memory alone holds what a placed bid did (its mark,
// or its outcome: the database and the file of marks beside it could not take it). The end
// tries to save it first; what is left is said, with the offer to wait until it is saved.
namespace LWSnipeManager {

// Saves what it can now; the question that names each bid still held, why, and where it is
// kept if the program ends anyway. Empty when nothing is held any longer.
QString HeldOutcomesQuestion();

// Saves what it can now; whether anything is still held.
bool OutcomesStillHeld();

// The status line while the end waits for them.
QString EndWaitsText();

// How often the waiting end looks again.
inline constexpr int EndWaitRetryMs = 2500;

} // namespace LWSnipeManager
