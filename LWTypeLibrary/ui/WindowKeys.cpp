/*
 * Gives windows dialog-like Enter and Escape. A DialogKeys event filter is created as a child of
 * the window, so it is deleted with it. It only sees key presses that reach the window itself. The
 * UseDialogKeys overloads differ only in which of its escape fields they fill. SetTabOrder and
 * PutLastInTabOrder rearrange the window's focus chain with QWidget::setTabOrder.
 */
#include "LWTypeLibrary/ui/WindowKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace LWTypeLibrary {

namespace {

// A button that Enter presses: a push or tool button. A check box or an option keeps Enter
// from changing it, as in a dialog.
QAbstractButton* pressable(QWidget* widget) {
    // A null or non-button widget gives nullptr here, so a window with no focus falls through to
    // the default button.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return nullptr;
    // A hidden or disabled button is not pressed, and Enter moves on to the default button or
    // stays unused.
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

// Sees the keys that reach the window itself: those its focused control did not use.
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget* window, QAbstractButton* escapeButton, OnEscape escape,
               QAbstractButton* defaultButton = nullptr, std::function<void()> onEscape = {})
        : QObject(window), m_window(window), m_escapeButton(escapeButton), m_escape(escape),
          m_defaultButton(defaultButton), m_onEscape(std::move(onEscape)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter counts as Enter. Any other modifier, such as Shift+Enter or Ctrl+Escape,
        // leaves the key alone.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The focused button comes first. The default button is pressed only when focus is not
            // on a pressable button.
            if (QAbstractButton* button = pressable(m_window->focusWidget())) {
                button->click();
                return true;
            }
            if (QAbstractButton* button = m_defaultButton ? pressable(m_defaultButton) : nullptr) {
                button->click();
                return true;
            }
            // Unused, the key goes on to the window's own handling.
            return false;
        case Qt::Key_Escape:
            // For Escape, a callback wins over the escape button, which wins over the OnEscape
            // setting.
            if (m_onEscape) {
                m_onEscape();
                return true;
            }
            if (m_escapeButton) {
                if (m_escapeButton->isEnabled())
                    m_escapeButton->click();
                // Escape is consumed even when the button is disabled, so it does not fall through
                // to closing the window.
                return true;
            }
            if (m_escape == OnEscape::Close) {
                m_window->close();
                return true;
            }
            // OnEscape::Nothing leaves Escape unused.
            return false;
        default:
            return false;
        }
    }

private:
    // A plain pointer is enough: the filter is the window's child and cannot outlive it.
    QWidget* m_window;
    // The buttons may be deleted before the window, and QPointer then reads as null, which skips
    // them.
    QPointer<QAbstractButton> m_escapeButton;
    OnEscape m_escape;
    QPointer<QAbstractButton> m_defaultButton;
    std::function<void()> m_onEscape;
};

} // namespace

void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton) {
    // Escape presses the button, and Enter only presses a focused button.
    new DialogKeys(window, escapeButton, OnEscape::Nothing);
}

void UseDialogKeys(QWidget* window, OnEscape escape) { new DialogKeys(window, nullptr, escape); }

void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton, QAbstractButton* defaultButton) {
    new DialogKeys(window, escapeButton, OnEscape::Nothing, defaultButton);
}

void UseDialogKeys(QWidget* window, std::function<void()> onEscape) {
    new DialogKeys(window, nullptr, OnEscape::Nothing, nullptr, std::move(onEscape));
}

void SetTabOrder(const QList<QWidget*>& controls) {
    // Each control is linked to the one before it. A list of zero or one control changes nothing.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void PutLastInTabOrder(const QList<QWidget*>& buttons) {
    for (QWidget* button : buttons) {
        // The last control of the window's Tab order that is not one of the buttons already
        // put behind it; the chain runs round through the window itself.
        QWidget* window = button->window();
        // The window's predecessor in its chain is the chain's last widget. The walk skips the
        // button itself and widgets that Tab cannot reach.
        QWidget* last = window->previousInFocusChain();
        while (last != window && (last == button || !(last->focusPolicy() & Qt::TabFocus)))
            last = last->previousInFocusChain();
        // Reaching the window means no other control takes Tab, and the button stays where it is.
        // Because the buttons are handled in the order given, each is put after the one before it.
        if (last != window)
            QWidget::setTabOrder(last, button);
    }
}

} // namespace LWTypeLibrary
