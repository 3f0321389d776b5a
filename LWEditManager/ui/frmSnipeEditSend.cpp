// The snipe editor's buttons: "Send Now", the auction's page and its watched auction.
#include "LWEditManager/EditorData.h"
#include "LWEditManager/SitePages.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/FnEditors.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWParseEngine/SendNow.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/Secrets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace LWEditManager {
namespace {

// Title for every warning on the send path except an in-flight refusal, which takes the send
// guard's own title instead.
const QString kUpdateError = QStringLiteral("Snipe Update Error");

// Shows a warning with only an OK button and ignores the answer, so the call simply waits until
// the user dismisses the box.
void tell(const QString& text, const QString& title) {
    lw::Prompter::instance().message(text, title, lw::PromptButtons::Ok, lw::PromptIcon::Warning);
}

// Looks the name up among all of the form's descendants. A line edit gives its trimmed text and a
// combo box gives its current text untrimmed. A name that matches neither gives an empty string,
// which then fails the number checks in handOverBid. The line edit is tried first, so it wins if
// both kinds share a name.
QString textOf(const QWidget* form, const char* name) {
    if (const auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name)))
        return edit->text().trimmed();
    if (const auto* combo = form->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->currentText();
    return QString();
}

} // namespace

// Puts the three command buttons in one group box spanning three columns of the given grid row.
// Send Now starts disabled; updateSendNow turns it on once a snipe is on screen. The object names
// let the buttons be found by name.
void frmSnipeEdit::addCommands(QGridLayout* grid, int row) {
    auto* frame = new QGroupBox(Fields());
    auto* buttons = new QHBoxLayout(frame);
    // Takes frame and buttons by reference, which is fine because the lambda is only called within
    // this function. A null tip leaves the tooltip unset.
    auto add = [&](const char* name, const char* caption, const char* tip) {
        auto* button = new QPushButton(QString::fromLatin1(caption), frame);
        button->setObjectName(QString::fromLatin1(name));
        if (tip)
            button->setToolTip(QString::fromLatin1(tip));
        buttons->addWidget(button);
        return button;
    };
    m_sendNow = add("cmdSendNow", "Send Now", "Send Snipe Now");
    m_sendNow->setEnabled(false);
    auto* site = add("cmdViewAucEBay", "View Website", nullptr);
    auto* watch = add("cmdViewWatch", "Watch-Auction", nullptr);
    grid->addWidget(frame, row, 0, 1, 3);

    connect(m_sendNow, &QPushButton::clicked, this, &frmSnipeEdit::SendNow);
    // Both lambdas read m_auction when clicked rather than when connected, so they follow
    // whichever snipe is shown. The text is passed untrimmed.
    connect(site, &QPushButton::clicked, this, [this] { SitePages::ShowItemPage(m_auction->text()); });
    connect(watch, &QPushButton::clicked, this, [this] {
        FnEditors::OpenEditor(QStringLiteral("WatchAuction"),
                              WhereEquals({{QStringLiteral("WAuc_Item"), m_auction->text()}}));
    });
}

// Runs from OnDisplayed and after every save attempt in saveBeforeSend. m_sendNow stays null until
// addCommands has run, hence the check.
void frmSnipeEdit::updateSendNow() {
    // A snipe on screen can be sent, also one not saved yet: it is saved first.
    if (m_sendNow)
        m_sendNow->setEnabled(NavButton(cEditMaster::Edit)->isEnabled() || NavButton(cEditMaster::Save)->isEnabled());
}

void frmSnipeEdit::OnDisplayed() {
    // With one account and no default bidder, a new snipe can only be that account's.
    if (Engine() && Engine()->Adding() && m_bidder->currentIndex() < 0 && m_bidder->count() == 1)
        m_bidder->setCurrentIndex(0);
    // Runs after the bidder default above, so the button reflects the snipe as it now stands.
    updateSendNow();
}

// The steps run in order: confirm, then save, then hand over. Any failure stops the rest and
// leaves the window open so the snipe can be corrected. Only a bid that was actually handed over
// closes the window.
void frmSnipeEdit::SendNow() {
    const auto answer =
        lw::Prompter::instance().message(LWParseEngine::SendNow::Question(), LWParseEngine::SendNow::Title(),
                                         lw::PromptButtons::YesNo, lw::PromptIcon::Warning);
    if (answer != lw::PromptAnswer::Yes)
        return;
    if (!saveBeforeSend() || !handOverBid())
        return;
    close();
}

bool frmSnipeEdit::saveBeforeSend() {
    cEditMaster* engine = Engine();
    // There is a snipe to send only when one is being added, one is being edited, or the records
    // have a current row.
    if (!engine || !(engine->Adding() || engine->Editing() || engine->Records().HasCurrent())) {
        tell(QStringLiteral("There is no snipe to send."), kUpdateError);
        return false;
    }
    // An unchanged current row, or one being edited without changes, skips the save and goes
    // straight to the hand-over.
    if (engine->Adding() || (engine->Editing() && engine->HasUnsavedChanges())) {
        const bool saved = engine->ValidateAndSave();
        // As after the Save button: the pending snipes follow the save, whatever came of it
        // (a save that went through asked already).
        if (!saved)
            mMain::RequestProcess(QStringLiteral("REFRESHSNIPES"));
        // A save attempt can change the engine's mode, so the button state is refreshed whether
        // the save succeeded or not.
        updateSendNow();
        if (!saved) {
            tell(QStringLiteral("The snipe was not sent: it must be saved before its bid can go out."), kUpdateError);
            return false;
        }
    }
    return true;
}

bool frmSnipeEdit::handOverBid() {
    try {
        // The bid is built from the screen fields, which match the saved row once the save above
        // has gone through.
        const QString maxBidText = textOf(this, "txtFields_1");
        const QString quantityText = textOf(this, "txtFields_0");
        const auto maxBid = StoredNumber(maxBidText);
        if (!maxBid)
            throw lw::Error(13, QStringLiteral("The Maximum Bid \"%1\" is not a number.").arg(maxBidText));
        const auto quantity = StoredNumber(quantityText);
        // Requiring a whole number no larger than 1e9 keeps the int cast below in range. For
        // example, "2.5" fails the floor test, while "3" passes and becomes 3.
        if (!quantity || *quantity != std::floor(*quantity) || *quantity > 1e9)
            throw lw::Error(13, QStringLiteral("The Quantity \"%1\" is not a whole number.").arg(quantityText));
        LWParseEngine::SendNow::SnipeBid bid;
        bid.auction = m_auction->text().trimmed();
        bid.bidder = m_bidder->currentText();
        bid.maxBid = *maxBid;
        bid.quantity = static_cast<int>(*quantity);
        bid.status = textOf(this, "cboFields_102");
        // Read now, so an account whose password cannot be opened sends nothing; the sender
        // keeps it protected until the confirmation is built.
        bid.password = lw::protectSecret(GetUserPassword(bid.bidder));
        const auto result = LWParseEngine::SendNow::Send(bid, mMain::Context());
        // Any result other than HandedOver is a refusal, and the send guard's Refusal text
        // explains it. InFlight means a bid for the same auction and account is already on its
        // way.
        if (result != LWParseEngine::SendNow::Result::HandedOver) {
            tell(LWParseEngine::SendNow::Refusal(result, bid),
                 result == LWParseEngine::SendNow::Result::InFlight ? LWParseEngine::SendNow::Title() : kUpdateError);
            return false;
        }
        return true;
    } catch (const lw::Error& e) {
        tell(e.description(), kUpdateError);
    } catch (const std::exception& e) {
        tell(QString::fromLocal8Bit(e.what()), kUpdateError);
    }
    return false;
}

} // namespace LWEditManager
