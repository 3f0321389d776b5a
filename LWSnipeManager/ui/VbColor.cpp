/*
 * Turns a stored colour number into a QColor: with the top bit set, the low byte picks a palette
 * role; otherwise the three low bytes are red, green and blue.
 */
#include "LWSnipeManager/ui/VbColor.h"

namespace LWSnipeManager {

QColor VbColor(quint32 value, const QPalette& palette) {
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 0x0F:
            return palette.color(QPalette::Button); // button face
        case 0x10:
            return palette.color(QPalette::Dark); // button shadow
        case 0x14:
            return palette.color(QPalette::Light); // button highlight
        case 0x05:
            return palette.color(QPalette::Base); // window background
        case 0x08:
            return palette.color(QPalette::Text); // window text
        case 0x0D:
            return palette.color(QPalette::Highlight); // selected items
        // Any other low byte, such as 0x12 in 0x80000012, gives the window colour.
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Example: 0x0000FF80 gives red 0x80, green 0xFF and blue 0.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace LWSnipeManager
