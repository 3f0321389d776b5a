#pragma once

#include <QString>

namespace LWTypeLibrary {

// A window's stored placement: position and size in twips (1/1440 inch, 15 to a pixel at
// 96 dpi), screen coordinates, and whether it was maximized. Kept per window key as DWORD
// values of HKEY_CURRENT_USER "Software\Lotwise\Windows\<key>\". Windows read it when they
// load and store it when they unload (see LWTypeLibrary/ui/FormPlacement.h for widgets).
class cForm {
public:
    // The rectangle of a window that has no usable stored placement.
    static constexpr int DefaultLeft = 3000;
    static constexpr int DefaultTop = 2500;
    static constexpr int DefaultWidth = 8000;
    static constexpr int DefaultHeight = 5000;

    // Filled by GetPosition.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
    bool Minimized = false;
    // Whether GetPosition found a usable stored rectangle (false when it gave the defaults):
    // a window with none opens at the size its content needs instead.
    bool Stored = false;

    // Reads the placement stored under `Key`. Missing values count as 0; when all four are
    // 0, or the width or height is not positive, the default rectangle is used. Never fails.
    void GetPosition(const QString& Key);
    // Stores the placement; WindowState 0 normal, 1 minimized (nothing is stored), 2
    // maximized. Raises lw::Error when it cannot be written.
    void SetPosition(int Left, int Top, int Width, int Height, short WindowState, const QString& Key);

    // The window's visibility flag; one never stored reads as false.
    bool Visible(const QString& Key) const;
    void SetVisible(const QString& Key, bool visible);

    // The registry key of a window: "Software\Lotwise\Windows\<Key>\".
    static QString WindowKey(const QString& Key);
};

} // namespace LWTypeLibrary
