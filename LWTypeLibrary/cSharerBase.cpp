/*
 * Keeps a component's name and version and forwards each relay or connection it is handed to the
 * component's context; without a context, they are dropped.
 */
#include "LWTypeLibrary/cSharerBase.h"

#include "LWTypeLibrary/cComponentContext.h"

namespace LWTypeLibrary {

cSharerBase::cSharerBase(QString name, ComponentVersion version, cComponentContext* context)
    : m_name(std::move(name)), m_version(version), m_context(context) {}

void cSharerBase::SetLinker(cLinker* linker) {
    if (m_context)
        m_context->SetLinker(linker);
}

void cSharerBase::SetConnection(ConnectionPtr connection) {
    if (m_context)
        m_context->SetConnection(std::move(connection));
}

} // namespace LWTypeLibrary
