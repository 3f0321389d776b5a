#pragma once

#include <functional>

namespace lw {

// The program ends because it was asked to from outside (SIGTERM, Ctrl+C), maybe with nobody
// at the screen: the boxes open now are closed as their Cancel would close them, and from now
// on nothing is asked: lw::Prompter::instance() gives every question its cancel-like answer at
// once and writes its text to the log.
void endWithoutAsking();
bool endingWithoutAsking();
// Asks again (a new run in the same process).
void resetEnding();

// How the installed prompter closes what it has open, each as its Cancel would (the widget
// prompter sets it); none: nothing is open.
void setOpenPromptsDismisser(std::function<void()> dismiss);

} // namespace lw
