#pragma once

#include <QString>

class QWidget;

namespace LWTypeLibrary {

// Twips per pixel (96 dpi).
inline constexpr int TwipsPerPixel = 15;

// Puts a window into the topmost layer, or takes it out, keeping its position and size.
void MakeTopMost(QWidget* window);
void MakeNormal(QWidget* window);

// What a window does when it loads: reads its placement stored under `key` (cForm) and
// either maximizes itself or moves itself to the stored rectangle.
void RestoreWindowPlacement(QWidget* window, const QString& key);
// What a window does when it unloads: stores its placement under `key` unless it is
// minimized (a minimized window keeps the placement stored before).
void SaveWindowPlacement(QWidget* window, const QString& key);

} // namespace LWTypeLibrary
