#pragma once

#include <functional>

class QWidget;

namespace LWEditManager {

// Asks whether the changes `window` holds are saved before the user goes on ("Confirm Close",
// Yes, No or Cancel): Yes saves them with `save`, which shows its own refusal; No drops them.
// The question stands over `window`, brought forward first, wherever the command came from.
// True when the user goes on (saved or dropped); false when they stay with the change (Cancel,
// or a save refused), `window` then in front again with the keys.
bool AskToSaveBeforeGoingOn(QWidget* window, const std::function<bool()>& save);

} // namespace LWEditManager
