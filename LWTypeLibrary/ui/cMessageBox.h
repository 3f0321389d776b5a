#pragma once

#include <QString>

namespace LWTypeLibrary {

// Shows `Prompt` in a window of its own with one "OK" button, above all other windows, and
// returns at once: for notices from background work that must not stop the program. The
// message-box style flags in `Buttons` are accepted and not used.
void LWMessageBox(const QString& Prompt, int Buttons, const QString& Title);

} // namespace LWTypeLibrary
