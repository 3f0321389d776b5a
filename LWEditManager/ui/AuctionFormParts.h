#pragma once

#include "LWEditManager/WhereSort.h"

#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace LWEditManager {

class EditorForm;

// The pieces the auction editors are built of: bound fields in captioned frames, the date
// pictures beside date fields, command buttons, and jumps to a related editor.
namespace AuctionFormParts {

struct Field {
    const char* control; // "txtFields_4", "cboFields_101", "chkFields_0"
    const char* frame;   // the frame's caption
    const char* tag;     // the field definition
};

// The fields in order, two frames a row; each frame is named `frameArray` + "_" + the
// control's index. Returns the grid they are in.
QGridLayout* AddFields(EditorForm* form, const QString& frameArray, const std::vector<Field>& fields);
QLineEdit* TextBox(const EditorForm* form, int index);
QComboBox* List(const EditorForm* form, int index);

// The picture beside txtFields_<index> that opens the date chooser on it: a date, or a date
// and time ("imgChooseDate_<index>", "imgChooseDateTime_<index>").
void AddDatePicture(EditorForm* form, int index, bool withTime);
// A picture beside `beside` (in its frame) that runs `onClick`.
QAbstractButton* AddPicture(EditorForm* form, const char* name, const char* tip, QWidget* beside,
                            std::function<void()> onClick);
// A command button in the row of buttons below the fields.
QAbstractButton* AddCommand(EditorForm* form, const char* name, const char* caption, std::function<void()> onClick);

// Opens the editor of `kind` on the rows where each column holds the given text (each an
// SQL string literal, so a quote in a name stays part of the name).
void Jump(const QString& kind, const std::vector<WhereCondition>& conditions);

} // namespace AuctionFormParts
} // namespace LWEditManager
