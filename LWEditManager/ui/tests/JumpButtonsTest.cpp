// Every button of an editor that opens another editor, one table: the editor, the button, the
// form it opens and the records it opens it on, made from what the fields hold (a quote in a
// name stays part of the name). Every editor the buttons open is stood in for, so that the
// request itself is what is seen.
#include "EditorStandIns.h"

#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/frmAuctionRecords.h"
#include "LWEditManager/ui/frmListsEdit.h"
#include "LWEditManager/ui/frmPeople.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWEditManager/ui/frmTransactions.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSet>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <memory>

using namespace LWEditManager;

namespace {

using lw::test::RecordingEditor;

const std::map<QString, std::function<EditorForm*()>>& sources() {
    static const std::map<QString, std::function<EditorForm*()>> all = {
        {"frmBidHistory", [] { return new frmBidHistory; }},
        {"frmCancellations", [] { return new frmCancellations; }},
        {"frmRelistings", [] { return new frmRelistings; }},
        {"frmFeedBacks", [] { return new frmFeedBacks; }},
        {"frmWatchAucEdit", [] { return new frmWatchAucEdit; }},
        {"frmSellerAucsEdit", [] { return new frmSellerAucsEdit; }},
        {"frmBidderAucsEdit", [] { return new frmBidderAucsEdit; }},
        {"frmMailMessages", [] { return new frmMailMessages; }},
        {"frmeBayUsers", [] { return new frmeBayUsers; }},
        {"frmBlackList", [] { return new frmBlackList; }},
        {"frmSellerTransactions", [] { return new frmSellerTransactions; }},
        {"frmBidderTransactions", [] { return new frmBidderTransactions; }},
        {"frmSnipeEdit", [] { return new frmSnipeEdit; }},
        {"frmUsersEdit", [] { return new frmUsersEdit; }},
        {"frmTaxEdit", [] { return new frmTaxEdit; }},
        {"frmInventoryEdit", [] { return new frmInventoryEdit; }},
    };
    return all;
}

// One control to fill in before a button is clicked: the object name of a QLineEdit or QComboBox
// on the form, and the text to put into it.
struct Typed {
    const char* control;
    const char* value;
};

struct JumpCase {
    const char* editor;
    const char* button;
    std::vector<Typed> typed;
    const char* opens; // the form and the WHERE text it is opened with
};

// In these strings a typed single quote reaches the WHERE text doubled, so o'hara typed gives
// 'o''hara'. Where a button needs two fields, the two conditions are joined by AND in the order
// shown.
const std::vector<JumpCase>& jumps() {
    static const std::vector<JumpCase> all = {
        {"frmBidHistory", "imgAuctionView", {{"txtFields_2", "555"}}, "frmSellerAucsEdit WHERE Auc_Item='555'"},
        {"frmBidHistory", "imgeBayUserView", {{"txtFields_0", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmCancellations", "imgViewAuction", {{"txtFields_0", "555"}}, "frmSellerAucsEdit WHERE Auc_Item='555'"},
        {"frmCancellations", "imgeBayUserView", {{"txtFields_5", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmRelistings", "imgViewAuction", {{"txtFields_0", "555"}}, "frmSellerAucsEdit WHERE Auc_Item='555'"},
        {"frmFeedBacks", "imgUserView", {{"cboFields_102", "alice"}}, "frmUsersEdit WHERE Usr_UserName='alice'"},
        {"frmFeedBacks", "imgeBayUserView", {{"txtFields_3", "o'hara"}}, "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmWatchAucEdit", "cmdViewWatch", {{"txtFields_1", "555"}}, "frmSnipeEdit WHERE Sni_Auction='555'"},
        {"frmSellerAucsEdit", "cmdViewBidHistory", {{"txtFields_2", "555"}}, "frmBidHistory WHERE ABid_Auction='555'"},
        {"frmSellerAucsEdit", "cmdViewTrans", {{"txtFields_2", "555"}},
         "frmSellerTransactions WHERE STrn_Auction='555'"},
        {"frmSellerAucsEdit", "cmdViewRelisting", {{"txtFields_2", "555"}}, "frmRelistings WHERE Rel_Auction='555'"},
        {"frmSellerAucsEdit", "imgeBayUserView", {{"txtFields_0", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmSellerAucsEdit", "imgUserView", {{"cboFields_103", "alice"}}, "frmUsersEdit WHERE Usr_UserName='alice'"},
        {"frmBidderAucsEdit", "cmdViewBidHistory", {{"txtFields_0", "555"}}, "frmBidHistory WHERE ABid_Auction='555'"},
        {"frmBidderAucsEdit", "cmdViewTrans", {{"txtFields_0", "555"}, {"cboFields_102", "alice"}},
         "frmBidderTransactions WHERE BTrn_Auction='555' AND BTrn_Bidder='alice'"},
        {"frmBidderAucsEdit", "imgVieweBayUser", {{"txtFields_11", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmBidderAucsEdit", "imgUserView", {{"cboFields_102", "alice"}}, "frmUsersEdit WHERE Usr_UserName='alice'"},
        {"frmMailMessages", "imgUserView", {{"cboFields_103", "alice"}}, "frmUsersEdit WHERE Usr_UserName='alice'"},
        {"frmMailMessages", "imgeBayUserView", {{"txtFields_3", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmeBayUsers", "cmdSendToBlacklist", {{"txtFields_8", "o'hara"}},
         "frmBlackList WHERE Blk_UserName='o''hara'"},
        {"frmBlackList", "imgeBayUserView", {{"txtFields_3", "o'hara"}}, "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmSellerTransactions", "imgViewAuction", {{"txtFields_3", "555"}}, "frmSellerAucsEdit WHERE Auc_Item='555'"},
        {"frmSellerTransactions", "imgeBayUserView", {{"txtFields_4", "o'hara"}},
         "frmeBayUsers WHERE Bid_UserName='o''hara'"},
        {"frmSellerTransactions", "cmdFeedBack", {{"txtFields_3", "555"}, {"txtFields_4", "o'hara"}},
         "frmFeedBacks WHERE FBk_Auction='555' AND FBk_Recipient='o''hara'"},
        {"frmBidderTransactions", "imgViewAuction", {{"txtFields_1", "555"}}, "frmBidderAucsEdit WHERE Auc_Item='555'"},
        {"frmBidderTransactions", "imgUserView", {{"cboFields_102", "alice"}},
         "frmUsersEdit WHERE Usr_UserName='alice'"},
        // The feedback left for the auction's seller, whose name the auction panel shows.
        {"frmBidderTransactions", "cmdFeedBack", {{"txtFields_1", "555"}},
         "frmFeedBacks WHERE FBk_Auction='555' AND FBk_Recipient='o''hara'"},
        {"frmSnipeEdit", "cmdViewWatch", {{"txtFields_3", "555"}}, "frmWatchAucEdit WHERE WAuc_Item='555'"},
    };
    return all;
}

// The buttons of a form that open no editor: the site's pages, the immediate send, the date
// chooser's pictures.
bool opensNoEditor(const QString& name) {
    // A button named here is left out of the set of found buttons, so a form carrying one needs no
    // row for it in the table.
    return name.startsWith(QLatin1String("imgChooseDate")) || name == QLatin1String("cmdViewAucEBay") ||
           name == QLatin1String("cmdSendNow");
}

// SetUp seeds the records the rows name: the account alice, the site user o'hara, and the auction
// 555 sold by o'hara. It then registers a RecordingEditor under every form name, so a click
// records the request instead of opening a real editor.
class JumpButtons : public lw::test::EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        addUser(QStringLiteral("alice"));
        addEBayUser(QStringLiteral("o'hara"));
        addAuction(QStringLiteral("555"), QStringLiteral("o'hara"));
        for (const auto& [form, make] : sources()) {
            // The key is copied into a plain variable so the factory lambda can capture it by
            // value; the factory is called later, long after this loop has ended.
            const QString name = form;
            EditorForms::Register(name, [name] { return new RecordingEditor(name); });
        }
        // Cleared once every factory is registered, so the test starts with an empty record.
        RecordingEditor::opened().clear();
    }
    void TearDown() override {
        // Closes every editor that is open. The deferred deletes then run at once, so the closed
        // windows are gone before the fixture's own teardown.
        EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditFixture::TearDown();
    }
    // The fake clock holds one fixed moment, and the scripted prompter supplies the answers to the
    // editors' questions.
    lw::test::ScopedFakeClock time{lw::wallTime(2026, 1, 1, 12, 0, 0)};
    lw::test::ScopedPrompter prompts;
};

// Two checks for each form. First, the set of its editor-opening buttons must equal the table's
// set for it. Second, each listed button must record exactly its expected request.
TEST_F(JumpButtons, EveryButtonOpensItsEditorOnTheRecordsItsFieldsName) {
    // The rows are grouped by editor name. A form with no row gets an empty set from value(), so
    // any such button it has makes the comparison fail.
    QHash<QString, QSet<QString>> listed;
    for (const JumpCase& c : jumps())
        listed[QString::fromLatin1(c.editor)].insert(QString::fromLatin1(c.button));

    for (const auto& [formName, make] : sources()) {
        SCOPED_TRACE(formName.toStdString());
        std::unique_ptr<EditorForm> form(make());
        // Every button of the form that opens an editor is in the table.
        QSet<QString> found;
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            const QString name = button->objectName();
            // Any object name starting with img or cmd counts, except the cmdNav_ navigation
            // buttons and the names opensNoEditor accepts. A new button of that kind therefore
            // fails the check until it gets a row or is excluded.
            if ((name.startsWith(QLatin1String("img")) || name.startsWith(QLatin1String("cmd"))) &&
                !name.startsWith(QLatin1String("cmdNav_")) && !opensNoEditor(name))
                found.insert(name);
        }
        EXPECT_EQ(found, listed.value(formName));

        for (const JumpCase& c : jumps()) {
            if (formName != QLatin1String(c.editor))
                continue;
            SCOPED_TRACE(c.button);
            // The selection WHERE 1=0 matches no record, so the editor asks whether to add one.
            // The scripted Yes puts the engine in add mode, which the next line checks, and gives
            // empty fields to type into.
            prompts.prompter.answer(lw::PromptAnswer::Yes); // a new record, to type into
            form->EditRecords(RecordSelection{QStringLiteral(" WHERE 1=0"), std::nullopt},
                              std::make_shared<cFormEvents>(), 0);
            ASSERT_TRUE(form->Engine() && form->Engine()->Adding());
            for (const Typed& t : c.typed) {
                QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(t.control));
                ASSERT_TRUE(control) << t.control;
                // Only line edits and combo boxes are filled. For a combo, findText returns -1
                // when the text is not one of its items, and index -1 leaves nothing selected.
                if (auto* edit = qobject_cast<QLineEdit*>(control))
                    edit->setText(QString::fromLatin1(t.value));
                else if (auto* list = qobject_cast<QComboBox*>(control))
                    list->setCurrentIndex(list->findText(QString::fromLatin1(t.value)));
            }
            auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(button);
            // Cleared just before the click, so the list holds only this click's request; the
            // expectation is exactly one entry.
            RecordingEditor::opened().clear();
            button->click();
            EXPECT_EQ(RecordingEditor::opened(), QStringList{QString::fromLatin1(c.opens)});
            // Undo drops the unsaved new record, so the next EditRecords call on the same form
            // does not meet a pending change.
            form->NavButton(cEditMaster::Undo)->click();
        }
        form->close();
    }
    // Every scripted Yes was consumed: each EditRecords call asked its question once.
    EXPECT_EQ(prompts.prompter.pending(), 0);
}

} // namespace
