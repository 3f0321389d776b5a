/*
 * Removes a page by name; an unknown name raises error 5 from "Collection".
 */
#include "LWSnipeManager/ConfigPages.h"

#include "platform/Error.h"

namespace LWSnipeManager {

void ConfigPages::Remove(const QString& key) {
    if (!m_pages.Remove(key))
        throw lw::Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("Collection"));
}

} // namespace LWSnipeManager
