#pragma once

#include <QList>
#include <functional>

class QAbstractButton;
class QWidget;

namespace LWTypeLibrary {

// What Escape does in a window that is not a dialog of Qt's own.
enum class OnEscape {
    Nothing, // a window whose closing ends work the user is in, or drops what they typed unasked
    Close,   // closes the window as its title bar does (a window that asks on closing asks)
};

// Gives a window the keys a user expects of a dialog. Enter on a focused button presses it, as
// Space does. Escape presses `escapeButton` (the window's Close or Cancel) or does what
// `escape` says. A key a control uses itself never gets this far: a multi-line text keeps its
// Enter, a grid's cell editor or an open list keeps its Escape.
void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton);
void UseDialogKeys(QWidget* window, OnEscape escape);
// As above; Enter on a control that does not use it itself, and on no button, presses
// `defaultButton` (the window's Select or OK), as a dialog's default button.
void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton, QAbstractButton* defaultButton);
// As above; Escape runs `onEscape` (a window that first asks whether what was typed is dropped).
void UseDialogKeys(QWidget* window, std::function<void()> onEscape);

// Puts the controls into the Tab order one after the other, in the order given; a control
// outside the list keeps its place.
void SetTabOrder(const QList<QWidget*>& controls);
// Moves `buttons` behind every other control of their window in the Tab order, in the order
// given: controls made after the buttons (a page put into the window later) come first.
void PutLastInTabOrder(const QList<QWidget*>& buttons);

} // namespace LWTypeLibrary
