/*
 * Keeps the one update cycle's state in file-level globals: Begin clears and numbers it,
 * MarkFailed, MarkRecorded and ComponentFailed set it, and Finished reads it to show the failure
 * or stamp the check and to ask for a restart. Status and Notice pass text to the relay or the
 * installed sink, else to the log. Reset clears what Begin does and the sink, but keeps the
 * number.
 */
#include "LWSnipeManager/UpdateCycle.h"

#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/cComponent.h"
#include "LWSnipeManager/cComponentGetter.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"

namespace LWSnipeManager {

LWTypeLibrary::Collection<cComponentGetter> gPendingLists;
LWTypeLibrary::Collection<cComponent> gNewComponents;

namespace UpdateCycle {

namespace {

int g_cycle = 0;
bool g_failed = false;
bool g_recorded = false;
bool g_componentFailed = false;
QString g_reason;

std::function<void(const QString&, const QString&)>& sink() {
    static std::function<void(const QString&, const QString&)> s;
    return s;
}

} // namespace

int Begin() {
    gPendingLists.Clear();
    gNewComponents.Clear();
    g_failed = g_componentFailed = false;
    g_recorded = false;
    g_reason.clear();
    // The number only grows, so answers carrying an older cycle's number can be told apart; Reset
    // leaves it as it is.
    return ++g_cycle;
}

int Current() { return g_cycle; }

void MarkFailed(const QString& reason) {
    // The first non-empty reason stays: a later one replaces it only while none is kept.
    if (!g_failed || g_reason.isEmpty())
        g_reason = reason;
    g_failed = true;
}

void ComponentFailed(const QString& name, const QString& reason) {
    MarkFailed(reason);
    g_componentFailed = true;
    // Its cycle ends once: a component already handled ends nothing more.
    if (gNewComponents.Remove(name) && gNewComponents.isEmpty())
        Finished(false);
}

bool Failed() { return g_failed; }

void MarkRecorded() { g_recorded = true; }

bool Recorded() { return g_recorded; }

void Status(const QString& text) {
    if (Context().Linker())
        Context().Linker()->StatusChange(text, 1);
}

void Notice(const QString& text, const QString& title) {
    if (sink())
        sink()(text, title);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

void SetNoticeSink(std::function<void(const QString&, const QString&)> s) { sink() = std::move(s); }

void Finished(bool restart) {
    if (g_failed) {
        Status(QStringLiteral("The Check for Updates failed: ") +
               (g_reason.isEmpty() ? QStringLiteral("a Component List could not be read.") : g_reason));
    } else {
        try {
            UpdateSettings::StampSuccessfulCheck(lw::Clock::instance().now().date());
        } catch (const std::exception& e) {
            // A stamp that cannot be written is reported but does not mark the cycle failed.
            Status(DescriptionOf(e));
        }
    }
    if (restart && !g_componentFailed && Context().Linker())
        Context().Linker()->RestartRequested();
}

void Reset() {
    gPendingLists.Clear();
    gNewComponents.Clear();
    g_failed = g_componentFailed = false;
    g_recorded = false;
    g_reason.clear();
    sink() = nullptr;
}

} // namespace UpdateCycle
} // namespace LWSnipeManager
