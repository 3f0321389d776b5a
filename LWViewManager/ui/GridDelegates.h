#pragma once

#include <QStyledItemDelegate>

namespace LWViewManager {

// Paints a data view's cells in the row colours the model gives.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The time-left column: the countdown the model computes, right-aligned in even digits.
class TimeLeftDelegate : public GridDelegate {
    Q_OBJECT
public:
    using GridDelegate::GridDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A money column: right-aligned, so that the decimal points line up.
class MoneyDelegate : public GridDelegate {
    Q_OBJECT
public:
    using GridDelegate::GridDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace LWViewManager
