#include "LWEditManager/ui/FnEditors.h"

#include "LWEditManager/EditorData.h"
#include "LWEditManager/Summaries.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWTypeLibrary/ShownDate.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QLabel>

namespace LWEditManager::FnEditors {

QString ArrayName(const QString& array, int index) { return array + QLatin1Char('_') + QString::number(index); }

void OpenEditor(const QString& interfaceName, const QString& whereSort) {
    cEditManager manager;
    manager.EditRecords(whereSort, interfaceName, mMain::Connection(), -1);
}

void SelectComboItemData(QComboBox* combo, long value) {
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == value) {
            combo->setCurrentIndex(i);
            return;
        }
}

void SelectComboText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    if (combo->isEditable())
        combo->setEditText(text);
}

void FillIndexCombo(QComboBox* combo, const QString& sql, const QString& indexField, const QString& textField) {
    combo->clear();
    for (const auto& item : IndexItems(sql, indexField, textField))
        combo->addItem(item.text, QVariant::fromValue(static_cast<qlonglong>(item.itemData)));
    combo->setCurrentIndex(-1);
}

void FillTextCombo(QComboBox* combo, const QString& sql, const QString& field) {
    const QStringList items = TextItems(sql, field);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

namespace {

void setCaption(QWidget* form, const QString& array, int index, const QString& caption) {
    if (auto* label = form->findChild<QLabel*>(ArrayName(array, index)))
        label->setText(caption);
}

QString dateCaption(const QDateTime& date) {
    return date > ZeroDate() ? LWTypeLibrary::GeneralDateText(date) : QString();
}

template <class Summary> QDateTime showAuction(QWidget* form, const QString& auction, const int (&at)[8]) {
    Summary s;
    try {
        s.Load(auction);
    } catch (const lw::Error&) {
    }
    const QString captions[8] = {s.Description,
                                 dateCaption(s.StartDate),
                                 dateCaption(s.EndTime),
                                 MoneyText(s.Price),
                                 QString::number(s.Quantity),
                                 QString::number(s.Bids),
                                 s.Bidder,
                                 s.Seller};
    for (int i = 0; i < 8; ++i)
        setCaption(form, QStringLiteral("lblAuctionData"), at[i], captions[i]);
    return s.EndTime > ZeroDate() ? s.EndTime : QDateTime();
}

} // namespace

void ShowAuctionData(QWidget* form, const QString& auction) {
    static const int at[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    showAuction<cAuction>(form, auction, at);
}

QDateTime ShowWatchAuctionData(QWidget* form, const QString& auction) {
    static const int at[8] = {15, 12, 14, 11, 10, 9, 13, 8};
    return showAuction<cWatchAuction>(form, auction, at);
}

void ShowUserData(QWidget* form, const QString& userName) {
    cEBayUser u;
    try {
        u.Load(userName);
    } catch (const lw::Error&) {
    }
    auto count = [](long n) { return n >= 1 ? QStringLiteral("(%1)").arg(n) : QString(); };
    const QString captions[7] = {MoneyText(u.Paid),
                                 count(u.ClosedAsBidder),
                                 MoneyText(u.Debt),
                                 count(u.OpenAsBidder),
                                 QString::number(u.PositiveFeedBacks),
                                 QString::number(u.NeutralFeedBacks),
                                 QString::number(u.NegativeFeedBacks)};
    for (int i = 0; i < 7; ++i)
        setCaption(form, QStringLiteral("lblUserData"), i + 1, captions[i]);
}

void ShowFeedbackType(QWidget* form, const QString& auction, const QString& recipient) {
    cFeedback f;
    f.Load(auction, recipient);
    const char* front = f.IsNegative   ? "lblneg"
                        : f.IsNeutral  ? "lblneutral"
                        : f.IsNone     ? "lblNone"
                        : f.IsPositive ? "lblPos"
                                       : nullptr;
    if (!front)
        return;
    if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(front)))
        label->raise();
}

} // namespace LWEditManager::FnEditors
