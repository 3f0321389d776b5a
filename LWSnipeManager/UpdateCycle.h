#pragma once

#include "LWTypeLibrary/Collection.h"

#include <QString>
#include <functional>

namespace LWSnipeManager {

class cComponentGetter;
class cComponent;

// The state of the one update cycle: the lists still to be answered, keyed by their
// address, and the newer components not yet prepared, keyed by Name. A new cycle replaces
// both; answers that belong to an earlier cycle are passed over.
extern LWTypeLibrary::Collection<cComponentGetter> gPendingLists;
extern LWTypeLibrary::Collection<cComponent> gNewComponents;

namespace UpdateCycle {

// Starts a new cycle (forgetting the old one's state); gives its number.
int Begin();
int Current();
// Something of this cycle failed (a list or a package): it ends without the stamp of a
// successful check, and its last status says so with the first reason given.
void MarkFailed(const QString& reason = {});
bool Failed();
// An install record was written in this cycle: the launcher has something to install.
void MarkRecorded();
bool Recorded();
// A newer component that could not be fetched or prepared leaves the cycle; once none is
// left, the cycle ends, without a restart.
void ComponentFailed(const QString& name, const QString& reason);

// The status line of the update (level 1), through the relay when there is one.
void Status(const QString& text);
// A notice that does not block (the program installs the shell's message window); with none
// installed it goes to the log. Update failures are told this way, never by a modal box.
void Notice(const QString& text, const QString& title);
void SetNoticeSink(std::function<void(const QString& text, const QString& title)> sink);

// The cycle is through: every list answered and every newer component handled. Stamps the
// successful check, or says why the check failed; when `restart`, asks for the restart
// unless a component failed.
void Finished(bool restart);

// Forgets the state above (tests).
void Reset();

} // namespace UpdateCycle
} // namespace LWSnipeManager
