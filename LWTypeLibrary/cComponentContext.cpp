/*
 * Passes status, process requests and completions to the host's relay once one is handed over;
 * before that, or after Reset, each call does nothing.
 */
#include "LWTypeLibrary/cComponentContext.h"

#include "LWTypeLibrary/cLinker.h"

namespace LWTypeLibrary {

void cComponentContext::Status(const QString& text, short level) const {
    if (m_linker)
        m_linker->StatusChange(text, level);
}

void cComponentContext::RequestProcess(const QString& key) const {
    if (m_linker)
        m_linker->ExecuteProcess(key);
}

void cComponentContext::CompleteProcess(const QString& key) const {
    if (m_linker)
        m_linker->ProcessComplete(key);
}

// Drops both, so the forwarding calls above do nothing from then on.
void cComponentContext::Reset() {
    m_linker = nullptr;
    m_connection.reset();
}

} // namespace LWTypeLibrary
