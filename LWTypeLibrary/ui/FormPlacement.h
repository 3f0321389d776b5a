#pragma once

#include <QRect>
#include <QString>

class QCoreApplication;
class QObject;
class QWidget;

namespace LWTypeLibrary {

// Twips per pixel (96 dpi).
inline constexpr int TwipsPerPixel = 15;

// Shows a window in front of the others, active, also when it was open already (behind
// another or minimized). Where a window manager decides which window is active, it raises the
// window with the keyboard or leaves it where it is: a window never rises without the keys.
void BringToFront(QWidget* window);

// Puts a window into the topmost layer, or takes it out, keeping its position and size.
void MakeTopMost(QWidget* window);
void MakeNormal(QWidget* window);

// What a window does when it loads: reads its placement stored under `key` (cForm) and
// either maximizes itself or moves itself to the stored rectangle, moved (and if need be
// shrunk) onto the screen when it lies outside it. With nothing stored the window opens as
// PlaceNewWindow places it.
void RestoreWindowPlacement(QWidget* window, const QString& key);
// Whether a usable placement is stored under `key`.
bool HasStoredPlacement(const QString& key);
// Where a window opens that has no placement of its own: at its layout's size hint (never
// below its minimum), within the available area of its screen, centred over its owner (its
// parent's window) or, without a visible owner, over the screen.
void PlaceNewWindow(QWidget* window);
// From now on every form of the program (a window or dialog named "frm...") that is shown
// for the first time without having been placed (moved) is placed as PlaceNewWindow places
// it. Once per application: later calls give the same placer; deleting it stops the placing.
QObject* PlaceNewWindowsOnShow(QCoreApplication* app);
// Puts a small window that serves one field (a chooser) next to it: just below it, or above it
// where the screen has no room below, within the available area of the field's screen.
void PlaceBeside(QWidget* window, const QWidget* field);
// The frame of `frameSize` next to `field` (both in screen coordinates): its top-left corner
// below the field's bottom-left one where it fits into `area` below, else its bottom-left above
// the field's top-left where it fits above, else on the side with more room; then moved into
// `area` (FitRectInto).
QRect RectBeside(const QRect& field, const QSize& frameSize, const QRect& area);
// `frame` moved into `area`, and first shrunk to it where it is larger; a rectangle inside
// the area stays as it is.
QRect FitRectInto(QRect frame, const QRect& area);
// What a window does when it unloads: stores its placement under `key` unless it is
// minimized (a minimized window keeps the placement stored before).
void SaveWindowPlacement(QWidget* window, const QString& key);

} // namespace LWTypeLibrary
