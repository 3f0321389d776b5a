#pragma once

#include <QString>

#include <functional>
#include <optional>

// Pages that may echo a password, masked off the window's thread before they are shown or
// kept. A bid's answer may be 8 MB: masking it on the window's thread would hold every window
// and the snipe check as long.
namespace LWParseEngine::MaskedPages {

// On the window's thread, once the page is masked: the page without the secret (none when it
// could not be masked: nothing is to be shown then), and why it could not be kept in Reports
// (empty when it was, or when it was not to be kept).
using Shown = std::function<void(const std::optional<QString>& masked, const QString& notKept)>;

// Masks `page` (mMain::Masked with `secret`) on the program's own worker pool, never on Qt's
// global pool, which Qt's painting uses; keeps the masked page in `reportPath` when one is
// named (mMain::KeepReport); then calls `shown` on the window's thread. Pages are shown in the
// order they were handed in. Without a running application everything happens at once.
void MaskThenShow(const QString& page, const QString& secret, const QString& reportPath, Shown shown);

// The pages handed in whose `shown` has not been called yet.
int Pending();

// Waits until every page handed in is masked and kept: the program ends, and a report must
// not be lost with it. What is still to be shown is shown if the event loop runs again.
void FinishBeforeEnd();

// Called on the thread that masks, as each mask begins (tests).
void SetMaskStartHookForTesting(std::function<void()> hook);

} // namespace LWParseEngine::MaskedPages
