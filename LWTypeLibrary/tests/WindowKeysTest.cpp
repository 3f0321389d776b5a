/*
 * Tests UseDialogKeys and PutLastInTabOrder on a window built like the program's own. Enter or
 * Return activates only the focused push or tool button, while multi-line text and grid cell
 * editors keep the key. Escape presses the given Cancel button unless an editor consumes it first,
 * and does nothing when no Cancel is given. Each case builds a fresh Window, then shows and
 * activates it so key events reach it, and deletes it on exit.
 */
#include "LWTypeLibrary/ui/WindowKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace LWTypeLibrary;

namespace {

// A window as the program's windows are: fields, a grid and a multi-line text, then buttons.
struct Window {
    explicit Window(bool withCancel) {
        // WA_DeleteOnClose makes a Cancel click destroy the window; the QPointer then turns null,
        // which open() and the destructor both allow for.
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        // Adding to the layout reparents every control into window, so deleting the window deletes
        // them too.
        for (QWidget* w : std::initializer_list<QWidget*>{text, lines, grid, check, push, tool, cancel})
            layout->addWidget(w);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("cell")));
        // Closing through Cancel is how the Escape tests detect that Cancel was pressed.
        QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
        if (withCancel)
            UseDialogKeys(window, cancel);
        else
            UseDialogKeys(window, OnEscape::Nothing);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }
    // If Cancel already destroyed the window, data() is null and the delete does nothing.
    ~Window() { delete window.data(); }
    bool open() const { return window && window->isVisible(); }

    // Member initialisers run before the constructor body, in declaration order, so all controls
    // exist when the layout is filled.
    QPointer<QWidget> window = new QWidget;
    QLineEdit* text = new QLineEdit;
    QPlainTextEdit* lines = new QPlainTextEdit;
    QTableWidget* grid = new QTableWidget(1, 1);
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"));
    QPushButton* push = new QPushButton(QStringLiteral("Push"));
    QToolButton* tool = new QToolButton;
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
};

TEST(WindowKeys, EnterPressesTheFocusedButtonAndNothingElse) {
    struct Case {
        const char* name;
        std::function<QWidget*(Window&)> focus;
        int pushPresses, toolPresses;
    } cases[] = {
        {"push button", [](Window& w) { return w.push; }, 1, 0},
        {"tool button", [](Window& w) { return w.tool; }, 0, 1},
        {"check box", [](Window& w) { return w.check; }, 0, 0},
        {"text", [](Window& w) { return w.text; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Key_Enter is sent with KeypadModifier, as the keypad key arrives, so both Enter keys are
        // covered.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            Window w(true);
            QSignalSpy push(w.push, &QAbstractButton::clicked);
            QSignalSpy tool(w.tool, &QAbstractButton::clicked);
            QWidget* focused = c.focus(w);
            focused->setFocus();
            // The check box's state is recorded to prove that Enter did not toggle it.
            const bool checked = w.check->isChecked();
            QTest::keyClick(focused, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(push.count(), c.pushPresses);
            EXPECT_EQ(tool.count(), c.toolPresses);
            EXPECT_EQ(w.check->isChecked(), checked);
            // No Enter press may close the window, even though a Cancel button is set.
            EXPECT_TRUE(w.open());
        }
    }
}

TEST(WindowKeys, EnterStaysWithAMultiLineTextAndAGrid) {
    Window w(true);
    QSignalSpy push(w.push, &QAbstractButton::clicked);
    w.lines->setFocus();
    QTest::keyClicks(w.lines, QStringLiteral("one"));
    QTest::keyClick(w.lines, Qt::Key_Return);
    QTest::keyClicks(w.lines, QStringLiteral("two"));
    EXPECT_EQ(w.lines->toPlainText(), QStringLiteral("one\ntwo"));

    w.grid->setFocus();
    w.grid->setCurrentCell(0, 0);
    w.grid->editItem(w.grid->item(0, 0));
    // Starting the edit moves focus to the cell's QLineEdit editor, which then receives the keys.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the cell's text on its next turn
    EXPECT_EQ(w.grid->item(0, 0)->text(), QStringLiteral("typed"));
    EXPECT_EQ(push.count(), 0);
    EXPECT_TRUE(w.open());
}

TEST(WindowKeys, EscapePressesCancelUnlessAControlUsesIt) {
    {
        Window w(true);
        w.grid->setFocus();
        w.grid->setCurrentCell(0, 0);
        w.grid->editItem(w.grid->item(0, 0));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(w.open()) << "Escape leaves the cell's editor first";
        // The editor is gone, so this second Escape goes to whatever now has focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w.open()) << "then presses Cancel";
    }
    {
        Window w(true);
        w.text->setFocus();
        QTest::keyClick(w.text, Qt::Key_Escape);
        EXPECT_FALSE(w.open());
    }
    {
        Window w(false);
        w.text->setFocus();
        QTest::keyClick(w.text, Qt::Key_Escape);
        EXPECT_TRUE(w.open()) << "a window without a Cancel stays open";
    }
}

// A control put into the window after its buttons (a page, an editor's fields) comes before
// them once they are put last.
TEST(WindowKeys, ButtonsPutLastComeAfterControlsMadeLater) {
    Window w(true);
    auto* later = new QLineEdit(w.window);
    w.window->layout()->addWidget(later);
    later->show();
    // Moves push and then cancel to the end of the tab chain, after later, which was added after
    // them.
    PutLastInTabOrder({w.push, w.cancel});
    const std::map<QWidget*, QString> names = {
        {w.check, "check"}, {w.tool, "tool"}, {later, "later"}, {w.push, "push"}, {w.cancel, "cancel"}};
    QStringList walk;
    w.check->setFocus();
    // Five Tabs from check visit every named control once; a focus outside the map is recorded as
    // other, so a wrong order shows in the failure.
    for (int i = 0; i < 5; ++i) {
        const auto name = names.find(QApplication::focusWidget());
        walk << (name == names.end() ? QStringLiteral("other") : name->second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walk, QStringList({"check", "tool", "later", "push", "cancel"}));
}

} // namespace
