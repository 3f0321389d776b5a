#pragma once

#include <QColor>

namespace LWViewManager {

// A Windows colour number (red in the lowest byte, then green, then blue) and back.
inline QColor FromVbColor(quint32 vb) { return QColor(int(vb & 0xFF), int((vb >> 8) & 0xFF), int((vb >> 16) & 0xFF)); }
inline quint32 ToVbColor(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace LWViewManager
