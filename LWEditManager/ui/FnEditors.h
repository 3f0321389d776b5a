#pragma once

#include <QDateTime>
#include <QString>

class QComboBox;
class QWidget;

namespace LWEditManager {

// The procedures the editor forms and the engine share. A member of a form's control array
// is the child named "<array>_<index>" (lblAuctionData_3).
namespace FnEditors {

QString ArrayName(const QString& array, int index);

// Opens the editor of `interfaceName` on the rows `whereSort` selects (its failures are shown
// by the dispatch).
void OpenEditor(const QString& interfaceName, const QString& whereSort);

// Selects the first entry whose item data is `value`; none: no selection.
void SelectComboItemData(QComboBox* combo, long value);
// Selects the first entry whose text is `text` exactly; none: no selection, and an editable
// combo shows the text in its text box.
void SelectComboText(QComboBox* combo, const QString& text);
// Refill the combo from `sql` on the edit manager's connection; failures raise lw::Error
// (the combo keeps what was added before).
void FillIndexCombo(QComboBox* combo, const QString& sql, const QString& indexField, const QString& textField);
void FillTextCombo(QComboBox* combo, const QString& sql, const QString& field);

// The summaries into a form's information labels; a label that is missing or a value that
// cannot be read leaves its label, the others are still written.
void ShowAuctionData(QWidget* form, const QString& auction);
// Answers the end time it shows, invalid where it shows none.
QDateTime ShowWatchAuctionData(QWidget* form, const QString& auction);
void ShowUserData(QWidget* form, const QString& userName);
// Raises the label of the kind of feedback left for the auction's recipient; failures reach
// the caller.
void ShowFeedbackType(QWidget* form, const QString& auction, const QString& recipient);

} // namespace FnEditors
} // namespace LWEditManager
