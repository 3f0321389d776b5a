/*
 * Tests LWMessageBox: each call shows a new parentless, non-modal, stay-on-top window and returns
 * at once, with a single OK button whatever button code was passed. Open boxes are found by
 * scanning top-level widgets for the object name frmMessageBox and keeping the visible ones.
 * Closing a box frees it once deferred deletes are flushed. Each test starts and ends by closing
 * every box, so the count from one test never leaks into the next.
 */
#include "LWTypeLibrary/ui/cMessageBox.h"
#include "LWTypeLibrary/ui/frmMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

QList<QWidget*> openMessageBoxes() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMessageBox") && w->isVisible())
            found << w;
    return found;
}

void closeAll() {
    for (QWidget* w : openMessageBoxes())
        w->close();
    // close() only schedules deletion; flushing DeferredDelete events here makes the windows
    // actually go away before the next count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString labelText(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(); }

} // namespace

TEST(LWMessageBox, ReturnsAtOnceAndEachCallOpensItsOwnTopmostWindow) {
    closeAll();
    LWMessageBox(QStringLiteral("First notice"), 0, QStringLiteral("Plug-in"));
    // Reaching this line at all shows the call did not wait for an answer.
    LWMessageBox(QStringLiteral("Second notice"), 3 /* Yes, No, Cancel */, QString());
    QList<QWidget*> boxes = openMessageBoxes();
    ASSERT_EQ(boxes.size(), 2);
    for (QWidget* box : boxes) {
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box->parentWidget(), nullptr);
        EXPECT_FALSE(box->isModal());
        const auto buttons = box->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1) << "one OK button whatever was asked for";
        EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("cmdSubmit"));
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    }
    // The order of topLevelWidgets is not fixed, so the two boxes are told apart by their label
    // text.
    QWidget* first = labelText(boxes[0]) == QLatin1String("First notice") ? boxes[0] : boxes[1];
    QWidget* second = first == boxes[0] ? boxes[1] : boxes[0];
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plug-in"));
    EXPECT_EQ(second->windowTitle(), QString());
    EXPECT_EQ(labelText(second), QStringLiteral("Second notice"));

    // QPointer turns null when the widget is destroyed, which shows that clicking OK deleted the
    // window rather than only hiding it.
    QPointer<QWidget> closed(first);
    first->findChild<QPushButton*>(QStringLiteral("cmdSubmit"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "closing frees the window";
    ASSERT_EQ(openMessageBoxes().size(), 1);
    EXPECT_EQ(openMessageBoxes()[0], second);
    closeAll();
}

TEST(LWMessageBox, LongTextWrapsInsideTheLabel) {
    closeAll();
    // Twenty runs of forty letters plus a space make 820 characters with no line break, so only
    // word wrapping can keep the label inside its frame.
    LWMessageBox(QString(40, u'w').append(u' ').repeated(20), 0, QStringLiteral("t"));
    ASSERT_EQ(openMessageBoxes().size(), 1);
    QWidget* box = openMessageBoxes()[0];
    auto* label = box->findChild<QLabel*>(QStringLiteral("lblMessage"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->parentWidget()->objectName(), QStringLiteral("Frame1"));
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
    closeAll();
}
