// Escape in the alert editor: it closes the editor as Cancel does, but never drops a change made
// since the editor opened (a name or a query typed, a view table picked, the box ticked) without
// asking first, as the record editors ask.
#include "../../tests/ViewFixture.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/ui/frmEditWarning.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

using namespace LWViewManager;

namespace {

const QString IssueQuery = QStringLiteral("SELECT WatchAuctions.WAuc_Seller, Snipes.Sni_Status FROM WatchAuctions");
const QString SaveQuestion =
    QStringLiteral("You are currently editing a record.  Do you want to save your changes before you go on?");

class AlertEditorKeys : public lw::test::ViewFixture {
protected:
    void TearDown() override {
        if (frmEditWarning* editor = frmEditWarning::Existing())
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ViewFixture::TearDown();
    }
    template <class T> static T* in(QWidget* editor, const char* name) {
        return editor->findChild<T*>(QString::fromLatin1(name));
    }
    // Types `text` into the control as the user does: the control has the keys.
    static void type(QWidget* editor, const char* control, const QString& text) {
        QWidget* field = in<QWidget>(editor, control);
        field->setFocus();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(field))
            lines->moveCursor(QTextCursor::End);
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            line->end(false);
        QTest::keyClicks(field, text);
    }
    static void pick(QWidget* editor, const QString& kind) {
        auto* list = in<QComboBox>(editor, "cboInterface");
        const int index = list->findText(kind);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // The editor on the stored alert `name`, or on a new one.
    static QPointer<frmEditWarning> openEditor(const QString& name) {
        auto alerts = std::make_shared<cViewAlerts>();
        if (name.isEmpty())
            return frmEditWarning::AddAlert(alerts);
        EXPECT_TRUE(alerts->Find(name));
        return frmEditWarning::EditAlert(alerts);
    }
    // The titles of the questions asked, each of them over `editor`.
    QStringList askedOver(const QWidget* editor) const {
        QStringList titles;
        for (const auto& question : prompts.prompter.asked()) {
            titles << question.title;
            EXPECT_EQ(question.over.data(), static_cast<const QObject*>(editor)) << "it stands over the editor";
        }
        return titles;
    }
    // The alert as the editor's fields hold it.
    static AlertDefinition fields(QWidget* editor) {
        const auto* list = in<QComboBox>(editor, "cboInterface");
        return {in<QLineEdit>(editor, "txtName")->text(), in<QCheckBox>(editor, "chkEnabled")->isChecked(),
                in<QPlainTextEdit>(editor, "txtCommandText")->toPlainText(),
                list->currentIndex() < 0 ? QString() : list->currentText()};
    }

    lw::test::ScopedPrompter prompts;
};

TEST_F(AlertEditorKeys, EscapeAsksBeforeATypedNameOrQueryIsDroppedAndClosesAnUnchangedEditor) {
    const AlertDefinition original{QStringLiteral("Stored"), true, QStringLiteral("SELECT * FROM [ISnipes]"),
                                   QStringLiteral("Snipe")};
    cViewAlerts().Submit(original, true, {});
    const struct Case {
        const char* what;
        bool editStored; // on the stored alert, else a new one
        std::function<void(QWidget*)> change;
        const char* escapeIn;                  // the control with the keys; null: Cancel is clicked
        std::vector<lw::PromptAnswer> answers; // to the questions asked, in order
        QStringList asked;                     // their titles
        bool staysOpen;
        const char* stored; // the name of a new alert stored, if any
    } cases[] = {
        {"a query typed, Escape in the SQL box, Cancel",
         false,
         [](QWidget* e) { type(e, "txtCommandText", IssueQuery); },
         "txtCommandText",
         {lw::PromptAnswer::Cancel},
         {"Confirm Close"},
         true,
         nullptr},
        {"a query typed, Escape in the name, Cancel",
         false,
         [](QWidget* e) { type(e, "txtCommandText", IssueQuery); },
         "txtName",
         {lw::PromptAnswer::Cancel},
         {"Confirm Close"},
         true,
         nullptr},
        {"a name typed, Escape in the name, No",
         false,
         [](QWidget* e) { type(e, "txtName", QStringLiteral("Sellers")); },
         "txtName",
         {lw::PromptAnswer::No},
         {"Confirm Close"},
         false,
         nullptr},
        {"a whole alert typed, Yes",
         false,
         [](QWidget* e) {
             pick(e, QStringLiteral("Snipe"));
             type(e, "txtName", QStringLiteral("Sellers"));
         },
         "txtName",
         {lw::PromptAnswer::Yes},
         {"Confirm Close"},
         false,
         "Sellers"},
        {"Yes on a query the database refuses",
         false,
         [](QWidget* e) {
             pick(e, QStringLiteral("Snipe"));
             type(e, "txtCommandText", QStringLiteral(" WHERE NoSuchColumn = 1"));
             type(e, "txtName", QStringLiteral("Broken"));
         },
         "txtCommandText",
         {lw::PromptAnswer::Yes, lw::PromptAnswer::Ok},
         {"Confirm Close", "Data Source Error"},
         true,
         nullptr},
        {"nothing typed", false, [](QWidget*) {}, "txtCommandText", {}, {}, false, nullptr},
        {"typed and taken back",
         false,
         [](QWidget* e) {
             type(e, "txtName", QStringLiteral("x"));
             QTest::keyClick(in<QWidget>(e, "txtName"), Qt::Key_Backspace);
         },
         "txtName",
         {},
         {},
         false,
         nullptr},
        {"the stored alert unchanged", true, [](QWidget*) {}, "txtName", {}, {}, false, nullptr},
        {"the stored alert's name changed, Cancel",
         true,
         [](QWidget* e) { type(e, "txtName", QStringLiteral("2")); },
         "txtName",
         {lw::PromptAnswer::Cancel},
         {"Confirm Close"},
         true,
         nullptr},
        {"a query typed, the Cancel button",
         false,
         [](QWidget* e) { type(e, "txtCommandText", IssueQuery); },
         nullptr,
         {},
         {},
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.prompter.clear();
        const QPointer<frmEditWarning> editor = openEditor(c.editStored ? QStringLiteral("Stored") : QString());
        ASSERT_TRUE(editor);
        c.change(editor);
        const QString sql = in<QPlainTextEdit>(editor, "txtCommandText")->toPlainText();
        const QString name = in<QLineEdit>(editor, "txtName")->text();
        for (lw::PromptAnswer answer : c.answers)
            prompts.prompter.answer(answer);
        if (c.escapeIn) {
            QWidget* keys = in<QWidget>(editor, c.escapeIn);
            keys->setFocus();
            QTest::keyClick(keys, Qt::Key_Escape);
        } else {
            in<QPushButton>(editor, "cmdCancel")->click();
        }

        EXPECT_EQ(askedOver(editor).join(QStringLiteral("; ")), c.asked.join(QStringLiteral("; ")));
        if (!c.asked.isEmpty() && !prompts.prompter.asked().empty()) {
            EXPECT_EQ(prompts.prompter.asked().front().text, SaveQuestion);
            EXPECT_EQ(prompts.prompter.asked().front().buttons, lw::PromptButtons::YesNoCancel);
        }
        EXPECT_EQ(editor && editor->isVisible(), c.staysOpen);
        if (c.staysOpen && editor) {
            EXPECT_EQ(in<QPlainTextEdit>(editor, "txtCommandText")->toPlainText(), sql);
            EXPECT_EQ(in<QLineEdit>(editor, "txtName")->text(), name);
        }
        cViewAlerts stored;
        ASSERT_TRUE(stored.Find(QStringLiteral("Stored")));
        EXPECT_TRUE(stored.Current() == original) << "the stored alert stays as it was";
        EXPECT_EQ(stored.Alerts().size(), c.stored ? 2 : 1);
        if (c.stored) {
            EXPECT_TRUE(stored.Find(QString::fromLatin1(c.stored)));
            stored.Delete(QString::fromLatin1(c.stored));
        }
        if (editor)
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What a later "Add New Alert" shows: nothing of what was typed.
    frmEditWarning* fresh = frmEditWarning::AddAlert(std::make_shared<cViewAlerts>());
    EXPECT_TRUE(in<QPlainTextEdit>(fresh, "txtCommandText")->toPlainText().isEmpty());
    EXPECT_TRUE(in<QLineEdit>(fresh, "txtName")->text().isEmpty());
}

// Escape asks about a change of any one field, the view table picked, the name, the query or
// whether the alert is tested, in a new alert and in a stored one: No drops it, Cancel keeps it
// in the open editor, Yes stores it (a new alert of one field is refused as it stands, and the
// editor stays open with it). A field changed and changed back is no change.
TEST_F(AlertEditorKeys, EscapeAsksAboutAChangeOfAnyOneField) {
    // Its query is the one picking Snipes writes: a change of the view table alone leaves it.
    const AlertDefinition original{QStringLiteral("Stored"), true, QStringLiteral("SELECT * FROM [ISnipes]"),
                                   QStringLiteral("WatchAuction")};
    cViewAlerts().Submit(original, true, {});
    const auto tick = [](QWidget* e) { in<QCheckBox>(e, "chkEnabled")->click(); };
    const struct {
        const char* field;
        std::function<void(QWidget*)> change;
        bool changes = true;
    } changes[] = {
        {"view table",
         [](QWidget* e) {
             auto* sql = in<QPlainTextEdit>(e, "txtCommandText");
             const QString query = sql->toPlainText();
             pick(e, QStringLiteral("Snipe"));
             sql->setPlainText(query);
         }},
        {"name", [](QWidget* e) { type(e, "txtName", QStringLiteral("2")); }},
        {"query", [](QWidget* e) { type(e, "txtCommandText", QStringLiteral(" WHERE Sni_Bidder <> ''")); }},
        {"tested", tick},
        {"tested, ticked twice",
         [&tick](QWidget* e) {
             tick(e);
             tick(e);
         },
         false},
    };
    const struct {
        const char* name;
        lw::PromptAnswer answer;
    } answers[] = {{"No", lw::PromptAnswer::No}, {"Cancel", lw::PromptAnswer::Cancel}, {"Yes", lw::PromptAnswer::Yes}};
    for (const auto& c : changes)
        for (const bool stored : {false, true})
            for (const auto& a : answers) {
                SCOPED_TRACE(std::string(c.field) + (stored ? ", the stored alert, " : ", a new alert, ") + a.name);
                prompts.prompter.clear();
                const QPointer<frmEditWarning> editor = openEditor(stored ? original.Name : QString());
                ASSERT_TRUE(editor);
                c.change(editor);
                const AlertDefinition typed = fields(editor);
                ASSERT_EQ(typed == (stored ? original : AlertDefinition()), !c.changes);
                const bool yes = c.changes && a.answer == lw::PromptAnswer::Yes;
                if (c.changes)
                    prompts.prompter.answer(a.answer);
                if (yes && !stored)
                    prompts.prompter.answer(lw::PromptAnswer::Ok); // to the refusal
                QTest::keyClick(editor, Qt::Key_Escape);

                QStringList asked;
                if (c.changes)
                    asked << QStringLiteral("Confirm Close");
                if (yes && !stored)
                    asked << QStringLiteral("Data Source Error");
                EXPECT_EQ(askedOver(editor), asked);
                if (c.changes && !prompts.prompter.asked().empty()) {
                    EXPECT_EQ(prompts.prompter.asked().front().text, SaveQuestion);
                }
                const bool staysOpen = c.changes && (a.answer == lw::PromptAnswer::Cancel || (yes && !stored));
                EXPECT_EQ(editor && editor->isVisible(), staysOpen);
                if (staysOpen && editor) {
                    EXPECT_TRUE(fields(editor) == typed) << "the change is kept";
                }
                cViewAlerts alerts;
                ASSERT_EQ(alerts.Alerts().size(), 1);
                EXPECT_TRUE(alerts.Alerts().front() == (yes && stored ? typed : original)) << "what is stored";
                if (yes && stored) {
                    alerts.Delete(typed.Name);
                    cViewAlerts().Submit(original, true, {});
                }
                if (editor)
                    editor->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (!c.changes)
                    break; // nothing is asked, whatever answer there would be
            }
}

} // namespace
