// The date chooser as an editor opens it from the button beside a date field: a dialog of the
// editor, placed at its field on the field's screen, active with the keys on its calendar;
// Escape closes the chooser alone, Enter takes the chosen date as "Select" does.
#include "EditorStandIns.h"

#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWEditManager/ui/tCal.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

class DateChooserInEditors : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        mMain::SetLinker(&linker);
    }
    void TearDown() override {
        lw::test::CloseEditorWindows();
        EditFixture::TearDown();
    }
    static QRect onScreen(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }
    // Why the chooser does not stand at `field` as it should; empty when it does.
    static QString placementFault(const QWidget* chooser, const QWidget* field) {
        const QRect frame = chooser->frameGeometry();
        const QRect at = onScreen(field);
        const QRect area = field->screen()->availableGeometry();
        const bool below = frame.top() == at.bottom() + 1;
        const bool above = frame.bottom() == at.top() - 1;
        if ((!below && !above) || frame.left() > at.left() || frame.right() < at.left() || !area.contains(frame))
            return QStringLiteral("the chooser stands at (%1,%2) %3x%4, its field at (%5,%6) %7x%8")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height());
        return {};
    }

    lw::test::ScopedFakeClock time{lw::wallTime(2026, 3, 10, 9, 0, 0)};
    LWTypeLibrary::cLinker linker;
    lw::test::ScopedPrompter prompts;
};

TEST_F(DateChooserInEditors, ItOpensAtItsFieldWithTheKeysEscapeClosesItAloneEnterSelects) {
    const struct {
        const char* what;
        const char* kind;
        const char* where; // matches nothing: the editor adds a record
        const char* button;
        const char* field;
        const char* typed;  // into the field before the chooser opens
        const char* chosen; // the field after Enter with 2026-04-01 chosen
        const char* other;  // another field holding a change
    } cases[] = {
        {"the watched-auction editor's end time", "WatchAuction", " WHERE WAuc_Item='4242'", "imgChooseDateTime_4",
         "txtFields_4", "2026-03-10 13:05:09", "2026-04-01 13:05:09", "txtFields_3"},
        {"the seller-auction editor's start date", "SellerAuction", " WHERE Auc_Item='4243'", "imgChooseDate_12",
         "txtFields_12", "2026-03-10", "2026-04-01", "txtFields_4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.prompter.answer(lw::PromptAnswer::Yes); // "Add New Record"
        QPointer<EditorForm> editor =
            lw::test::OpenEditor(QString::fromLatin1(c.kind), QString::fromLatin1(c.where), conn);
        prompts.prompter.clear();
        ASSERT_TRUE(editor);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        auto* field = editor->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        auto* other = editor->findChild<QLineEdit*>(QString::fromLatin1(c.other));
        auto* button = editor->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(field && other && button);
        QTest::keyClicks(other, QStringLiteral("Old camera"));
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        ASSERT_TRUE(editor->HoldsUnsavedChanges());

        // Where the field is: high on the screen, then so low that the chooser goes above it.
        const QRect area = field->screen()->availableGeometry();
        for (int fieldBottom : {area.top() + 150, area.bottom() - 10}) {
            SCOPED_TRACE(fieldBottom);
            editor->move(editor->pos() + QPoint(0, fieldBottom - onScreen(field).bottom()));
            button->click();
            QPointer<frmDateChooser> chooser = frmDateChooser::Open();
            ASSERT_TRUE(chooser && chooser->isVisible());
            EXPECT_TRUE(chooser->isWindow());
            EXPECT_EQ(chooser->windowType(), Qt::Dialog);
            EXPECT_EQ(chooser->parentWidget(), editor.data()) << "the editor owns it";
            const QString fault = placementFault(chooser, field);
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            // A dialog counts as active while its editor is: the keys must be in the dialog itself.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == chooser; }, 2000))
                << "the chooser opened without the keys, they are in "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
            EXPECT_EQ(QApplication::focusWidget(), chooser->Calendar())
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");

            chooser->Calendar()->SetValue(QDate(2026, 5, 20));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(chooser && chooser->isVisible()) << "Escape did not close the chooser";
            ASSERT_TRUE(editor && editor->isVisible()) << "Escape closed the editor";
            EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(other->text(), QStringLiteral("Old camera"));
            EXPECT_TRUE(editor->HoldsUnsavedChanges());
            EXPECT_TRUE(prompts.prompter.asked().empty()) << "Escape reached the editor, which asked";
        }

        button->click();
        QPointer<frmDateChooser> chooser = frmDateChooser::Open();
        ASSERT_TRUE(chooser && QTest::qWaitFor([&] { return QApplication::activeWindow() == chooser; }, 2000));
        chooser->Calendar()->SetValue(QDate(2026, 4, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(chooser && chooser->isVisible()) << "Enter did not select";
        EXPECT_EQ(field->text(), QString::fromLatin1(c.chosen));
        EXPECT_TRUE(editor && editor->isVisible());
        EXPECT_TRUE(prompts.prompter.asked().empty());

        prompts.prompter.answer(lw::PromptAnswer::No);
        editor->close();
        prompts.prompter.clear();
    }
}

} // namespace
