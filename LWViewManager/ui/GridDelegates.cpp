/*
 * Styles data-view cells from RecordsetModel's back and fore colour roles, which hold Windows
 * colour numbers. The time-left and money delegates take those colours first, then right-align the
 * text. Time left also uses the system's fixed-pitch font family.
 */
#include "LWViewManager/ui/GridDelegates.h"

#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ui/VbColors.h"

#include <QFontDatabase>

namespace LWViewManager {

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Base styling comes first, so the colours below override the defaults. A cell without a
    // colour role keeps the palette's colour.
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant back = index.data(RecordsetModel::BackColorRole);
    if (back.isValid())
        option->backgroundBrush = FromVbColor(back.toUInt());
    const QVariant fore = index.data(RecordsetModel::ForeColorRole);
    if (fore.isValid())
        option->palette.setColor(QPalette::Text, FromVbColor(fore.toUInt()));
}

void TimeLeftDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    GridDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    option->font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

void MoneyDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    GridDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace LWViewManager
