/*
 * Rebuilds the whole shown text from the window at each add.
 */
#include "LWSnipeManager/StatusLines.h"

#include <algorithm>

namespace LWSnipeManager {

void StatusLines::Add(const QString& message) {
    // Rotating left puts the oldest message last, to be overwritten.
    std::rotate(m_lines.begin(), m_lines.begin() + 1, m_lines.end());
    m_lines.back() = message;
    m_text.clear();
    for (const QString& line : m_lines) {
        if (!line.isEmpty())
            m_text += line + QStringLiteral("\r\n");
    }
}

} // namespace LWSnipeManager
