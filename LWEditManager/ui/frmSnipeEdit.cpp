/*
 * Builds the "Add / Edit Snipe" editor by hand. It lays out a grid of framed controls from
 * kFields, a panel of labels about the watched auction, the system comments label and the command
 * row. Each change of the auction number calls ShowWatchAuctionData, which fills the panel and
 * returns the auction's end time. A half-second timer then shows the time left to that end through
 * a site clock made on first use. Saves and deletes ask for a snipe refresh, and ExtraValidation
 * refuses a second snipe of one auction by the same account.
 */
#include "LWEditManager/ui/frmSnipeEdit.h"

#include "LWEditManager/TextValues.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/FnEditors.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWParseEngine/cEBayClock.h"
#include "platform/Clock.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace LWEditManager {
namespace {

// One bound control: its object name, the caption of the group box around it and its binding tag.
struct Field {
    const char* name;
    const char* frame;
    const char* tag;
};

// The bound fields in the form's order.
const Field kFields[] = {
    {"txtFields_3", "Watch Auction",
     "Field;Sni_Auction;Num;AllowDup;Watch Auction Number;NoNull;TextBox;The Watch Auction to be bid on;"},
    {"cboFields_101", "Bid Sniper",
     "Field;Sni_Bidder;Alpha;AllowDup;Bidder;NoNull;ComboBox;The User to bid on the auction;"},
    {"cboFields_102", "Status", "Field;Sni_Status;Alpha;AllowDup;Status;AllowNull;ComboBox;The Current Snipe Status;"},
    {"cboFields_103", "Basket",
     "Field;Sni_Basket;Num;AllowDup;Snipe Basket;AllowNull;IndexComboBox;The Basket to place the Snipe;"},
    {"txtFields_1", "Maximum Bid", "Field;Sni_MaximumBid;Num;AllowDup;Maximum Bid;NoNull;TextBox;The Maximum Bid;"},
    {"txtFields_0", "Quantity", "Field;Sni_Quantity;Num;AllowDup;Quantity;NoNull;TextBox;The Quantity to be Bid on;"},
    {"txtFields_2", "Snipe Seconds",
     "Field;Sni_SnipeTime;Num;AllowDup;Snipe Seconds;NoNull;TextBox;Seconds before End to send bid;"},
};

} // namespace

frmSnipeEdit::frmSnipeEdit(QWidget* parent)
    : EditorForm(QStringLiteral("frmSnipeEdit"), QStringLiteral("Add / Edit Snipe"),
                 {.tables = QStringLiteral("Snipes")}, parent) {
    // Controls go two per row, at row/2 and row%2: entry 0 lands at (0,0), 1 at (0,1) and 2 at
    // (1,0). The seven entries fill grid rows 0 to 3 and leave row at 7.
    auto* grid = new QGridLayout(Fields());
    int row = 0;
    for (const Field& f : kFields) {
        auto* frame = new QGroupBox(QString::fromLatin1(f.frame), Fields());
        QWidget* control = nullptr;
        // The name's prefix picks the control: "cbo" names become LockCombo, all others QLineEdit.
        if (QByteArray(f.name).startsWith("cbo"))
            control = new LockCombo(frame);
        else
            control = new QLineEdit(frame);
        control->setObjectName(QString::fromLatin1(f.name));
        SetTag(control, QString::fromLatin1(f.tag));
        (new QVBoxLayout(frame))->addWidget(control);
        grid->addWidget(frame, row / 2, row % 2);
        ++row;
    }
    // Found by name after the loop, which creates the controls generically. Renaming a kFields
    // entry would leave these pointers null, and later code uses them unchecked.
    m_auction = Fields()->findChild<QLineEdit*>(QStringLiteral("txtFields_3"));
    m_bidder = Fields()->findChild<QComboBox*>(QStringLiteral("cboFields_101"));
    // Status gets its fixed choices here, while the bidder and basket lists are filled in
    // OnFormLoad.
    Fields()
        ->findChild<QComboBox*>(QStringLiteral("cboFields_102"))
        ->addItems({"WATCHING", "SUCCESSFULLY SENT", "CANCELLED", "ERROR SENDING"});
    auto* label1 = new QLabel(QStringLiteral("Place bid this many seconds before it ends."), Fields());
    label1->setObjectName(QStringLiteral("Label1"));
    // With row at 7, the hint goes in grid row 4 across both control columns.
    grid->addWidget(label1, row / 2 + 1, 0, 1, 2);

    // The watched auction's panel: captions and the values ShowWatchAuctionData writes.
    auto* panel = new QGroupBox(Fields());
    auto* values = new QGridLayout(panel);
    // Each line pairs a caption index with a value index for names built by ArrayName. The value
    // names must match the ones ShowWatchAuctionData writes.
    static const struct {
        int caption;
        const char* text;
        int value;
    } lines[] = {{10, "Seller:", 8}, {11, "Bids:", 9},    {12, "Quantity:", 10},       {13, "Price:", 11},
                 {14, "Start:", 12}, {15, "Bidder:", 13}, {16, "End (site time):", 14}};
    auto* description = new QLabel(panel);
    description->setObjectName(FnEditors::ArrayName(QStringLiteral("lblAuctionData"), 15));
    values->addWidget(description, 0, 0, 1, 2);
    // Starts at 1 because row 0 holds the description label. After the seven lines, at is 8, so
    // the clock goes in row 8 and the sent date in row 9.
    int at = 1;
    for (const auto& line : lines) {
        auto* caption = new QLabel(QString::fromLatin1(line.text), panel);
        caption->setObjectName(FnEditors::ArrayName(QStringLiteral("lblCAuctionData"), line.caption));
        auto* value = new QLabel(panel);
        value->setObjectName(FnEditors::ArrayName(QStringLiteral("lblAuctionData"), line.value));
        values->addWidget(caption, at, 0);
        values->addWidget(value, at++, 1);
    }
    auto* clockCaption = new QLabel(QStringLiteral("Clock:"), panel);
    clockCaption->setObjectName(FnEditors::ArrayName(QStringLiteral("lblCAuctionData"), 17));
    m_timeLeft = new QLabel(panel);
    m_timeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    values->addWidget(clockCaption, at, 0);
    values->addWidget(m_timeLeft, at++, 1);
    auto* sentCaption = new QLabel(QStringLiteral("Sent:"), panel);
    sentCaption->setObjectName(FnEditors::ArrayName(QStringLiteral("lblCAuctionData"), 18));
    auto* sent = new QLabel(panel);
    sent->setObjectName(QStringLiteral("lblDateSent"));
    // The tag binds this label to Sni_DateSubmitted as a Label, so the date is shown but cannot be
    // edited.
    SetTag(sent, QStringLiteral("Field;Sni_DateSubmitted;Date;AllowDup;Date Sent;AllowNull;Label;The Date and Time the "
                                "Bid was Sent;"));
    values->addWidget(sentCaption, at, 0);
    values->addWidget(sent, at++, 1);
    // Spans grid rows 0 to 4 (row/2 + 2 = 5 rows) in column 2, beside the controls and the hint.
    grid->addWidget(panel, 0, 2, row / 2 + 2, 1);
    auto* comments = new QLabel(
        QStringLiteral("This is a system Comment.  There is no Comment Right now but it would go here."), Fields());
    comments->setObjectName(QStringLiteral("lblComments"));
    comments->setWordWrap(true);
    SetTag(comments, QStringLiteral("Field;Sni_SystemComments;Alpha;AllowDup;Comments;AllowNull;Label;Any System "
                                    "Comments related to Snipe.;"));
    // Comments take grid row 5 across all three columns, and the commands go in row 6.
    grid->addWidget(comments, row / 2 + 2, 0, 1, 3);
    addCommands(grid, row / 2 + 3);

    // Each change of the auction box, whether typed or loaded, refreshes the panel and replaces
    // m_endTime, which the timer reads.
    connect(m_auction, &QLineEdit::textChanged, this,
            [this](const QString& item) { m_endTime = FnEditors::ShowWatchAuctionData(this, item); });
    // The timer comes from lw::Clock and ticks every 500 ms for the life of the form.
    m_timer = lw::Clock::instance().createTimer([this] { TimeLeftTick(); });
    m_timer->start(500);
}

frmSnipeEdit::~frmSnipeEdit() = default;

bool frmSnipeEdit::ShowAddMessage(const RecordSelection& selection) const { return !selection.whereSort.isEmpty(); }

void frmSnipeEdit::OnFormLoad() {
    FnEditors::FillTextCombo(m_bidder, QStringLiteral("SELECT Usr_UserName FROM Users"),
                             QStringLiteral("Usr_UserName"));
    FnEditors::FillIndexCombo(Fields()->findChild<QComboBox*>(QStringLiteral("cboFields_103")),
                              QStringLiteral("SELECT Bas_Name, Bas_Index FROM [Baskets]"), QStringLiteral("Bas_Index"),
                              QStringLiteral("Bas_Name"));
}

// After Save, an engine that is still editing or adding means the save did not go through, so the
// refresh is requested here. Delete always requests it. updateSendNow runs after every command.
void frmSnipeEdit::OnNavigated(int index) {
    // The pending snipes follow every save and delete, whatever came of it: a save that
    // went through asked already (OnSaved), one that was refused asks here.
    const bool refused = index == cEditMaster::Save && Engine() && (Engine()->Editing() || Engine()->Adding());
    if (refused || index == cEditMaster::Delete)
        mMain::RequestProcess(QStringLiteral("REFRESHSNIPES"));
    updateSendNow();
}

// The bool argument is ignored, so the refresh is requested for every save.
void frmSnipeEdit::OnSaved(bool) {
    // Whatever saved it (the Save button, "Confirm Close", a new opening, "Send Now"): a new
    // or changed snipe must not wait for the next periodic refresh.
    mMain::RequestProcess(QStringLiteral("REFRESHSNIPES"));
}

// Hands every column to SnipeLowest for its lowest allowed value.
std::optional<Lowest> frmSnipeEdit::LowestOf(const QString& column) const { return SnipeLowest(column); }

QStringList frmSnipeEdit::ExtraValidation() const {
    cEditMaster* engine = Engine();
    // Checks only while adding or editing. An empty auction or bidder, or no connection, adds no
    // reason.
    if (!engine || !(engine->Adding() || engine->Editing()))
        return {};
    QStringList reasons;
    const QString item = m_auction->text().trimmed();
    const QString bidder = m_bidder->currentText();
    auto connection = mMain::Connection();
    if (item.isEmpty() || bidder.isEmpty() || !connection)
        return reasons;
    // Two accounts may snipe one auction; one account only once: the pair may exist only as
    // the record being edited.
    auto rs = connection->Execute(
        QStringLiteral("SELECT COUNT(*) FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"), {item, bidder});
    // When editing, the count includes the record itself if its pair is unchanged. For example,
    // editing the snipe on 123 by bidder B finds 1 row; the current row matches, so the count
    // drops to 0 and the save passes. Adding a new 123 by B keeps the count at 1 and fails.
    int others = rs->Eof() ? 0 : rs->Collect(0).toInt();
    if (engine->Editing()) {
        auto& records = engine->Records();
        if (const auto current = records.Current()) {
            const int a = records.ColumnIndex(QStringLiteral("Sni_Auction"));
            const int b = records.ColumnIndex(QStringLiteral("Sni_Bidder"));
            // Both columns are compared case-insensitively, so a stored "ABC" against a typed
            // "abc" still counts as the record being edited.
            if (current->values.value(a).toString().compare(item, Qt::CaseInsensitive) == 0 &&
                current->values.value(b).toString().compare(bidder, Qt::CaseInsensitive) == 0)
                --others;
        }
    }
    if (others > 0)
        reasons << QStringLiteral("The Watch Auction Number already exists for the Bidder %1.").arg(bidder);
    return reasons;
}

// Clears the label when no valid end time is known, and builds the cEBayClock only once. Any
// std::exception is swallowed, so a failing clock leaves the label as it was; a failed
// construction leaves m_clock null, and the next tick tries again.
void frmSnipeEdit::TimeLeftTick() {
    try {
        // The end as read, not as the panel writes it for the desktop's reader.
        if (!m_endTime.isValid()) {
            m_timeLeft->setText(QString());
            return;
        }
        if (!m_clock)
            m_clock = std::make_shared<LWParseEngine::cEBayClock>(mMain::Context());
        m_timeLeft->setText(m_clock->TimeLeft(m_endTime));
    } catch (const std::exception&) {
    }
}

} // namespace LWEditManager
