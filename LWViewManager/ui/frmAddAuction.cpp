/*
 * Builds a modeless dialog that deletes itself on close. It reads an auction item number and hands
 * it either to a background getter through the linker or to the watched-auction editor filtered on
 * that item. Both commands first run the text through checkedAuction. When that gives nothing, the
 * user is warned and the dialog stays open. The dialog closes only after a command has run.
 */
#include "LWViewManager/ui/frmAddAuction.h"

#include "LWEditManager/WhereSort.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/mMain.h"
#include "platform/Prompter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace LWViewManager {

namespace {
const QString Caption = QStringLiteral("Add New Watch Auction");
} // namespace

frmAddAuction::frmAddAuction(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAddAuction"));
    setWindowTitle(Caption);
    // Every close, Cancel included, deletes the dialog, so a raw pointer kept elsewhere dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* label = new QLabel(
        QStringLiteral("Data can be retreived automatically from eBay, or you can enter the data manually."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto* frame = new QGroupBox(QStringLiteral("Auction Number"), this);
    frame->setObjectName(QStringLiteral("fraAuction"));
    m_txtAuction = new QLineEdit(frame);
    m_txtAuction->setObjectName(QStringLiteral("txtAuction"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_txtAuction);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* automatic = button("cmdAutomatic", QStringLiteral("Automatic"));
    QPushButton* manual = button("cmdManual", QStringLiteral("Manual"));
    QPushButton* cancel = button("cmdCancel", QStringLiteral("Cancel"));
    // As the default button, Automatic is triggered by Enter in the number field.
    automatic->setDefault(true);
    connect(automatic, &QPushButton::clicked, this, &frmAddAuction::cmdAutomatic_Click);
    connect(manual, &QPushButton::clicked, this, &frmAddAuction::cmdManual_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(automatic);
    buttons->addWidget(manual);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

QString frmAddAuction::checkedAuction() {
    // ItemNumberText gives the number in the form the item columns hold; an empty result is
    // treated as refusal.
    const QString auction = LWParseEngine::ItemNumberText(m_txtAuction->text());
    if (auction.isEmpty()) {
        lw::Prompter::instance().message(QStringLiteral("Please enter the auction number: digits only."), Caption,
                                         lw::PromptButtons::Ok, lw::PromptIcon::Warning);
        // Focus plus select-all lets the user type over the bad entry at once.
        m_txtAuction->setFocus();
        m_txtAuction->selectAll();
    }
    return auction;
}

void frmAddAuction::cmdAutomatic_Click() {
    const QString auction = checkedAuction();
    if (auction.isEmpty())
        return;
    // The getter fetches the page in the background and stores the row; the auctions
    // window lists it after its next re-query.
    if (LWTypeLibrary::cLinker* linker = mMain::Linker()) {
        auto getter = std::make_shared<LWParseEngine::cWatchAuctionGetter>(mMain::Context());
        getter->SetAuction(auction);
        linker->DownloadRequested(getter);
    }
    close();
}

void frmAddAuction::cmdManual_Click() {
    const QString auction = checkedAuction();
    if (auction.isEmpty())
        return;
    LWEditManager::cEditManager editor;
    // The filter matches WAuc_Item exactly against the checked number, on the WatchAuction kind
    // and the component's connection.
    editor.EditRecords(LWEditManager::WhereEquals({{QStringLiteral("WAuc_Item"), auction}}),
                       QStringLiteral("WatchAuction"), mMain::Connection(), -1);
    close();
}

} // namespace LWViewManager
