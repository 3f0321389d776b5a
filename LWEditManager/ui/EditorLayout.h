#pragma once

#include "LWEditManager/WhereSort.h"
#include "LWEditManager/ui/EditorForm.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QAbstractButton;

namespace LWEditManager {

// Builds an editor's face from a description: its bound fields, each in a frame whose caption
// is the field's label, the information panels, the pictures beside fields (jumps to a related
// editor, the date chooser) and the command buttons. The fields go to a grid on the left,
// panels to the right, command buttons below.
namespace EditorLayout {

enum class Input {
    Text,      // a text box
    List,      // a drop-down list: the user picks, cannot type
    TypedList, // a drop-down list that also accepts typed text
    Secret,    // a masked box (SecretEdit)
    Check,     // a check box
};

struct Field {
    const char* control; // objectName, "txtFields_3"
    const char* frame;   // the frame's caption
    const char* tag;     // the field definition
    Input input = Input::Text;
    const char* items = nullptr; // fixed entries of a list, separated by "|"
    int frameIndex = -1;         // the frame's index when the control is outside an array
};

// How the frames are named, "<array>_<n>", and whether required fields' captions are bold.
struct Frames {
    const char* array = "Frame";
    bool boldRequired = true;
};

// The fields in order, two frames a row; each frame is named after its control's index (or
// its frameIndex).
void AddFields(EditorForm* form, const std::vector<Field>& fields, const Frames& frames = {});
QWidget* Control(const EditorForm* form, const QString& name);
QComboBox* List(const EditorForm* form, const QString& name);
QLineEdit* TextBox(const EditorForm* form, const QString& name);
// cboFields_<index> and txtFields_<index>.
QComboBox* List(const EditorForm* form, int index);
QLineEdit* TextBox(const EditorForm* form, int index);
// A control's text as a jump or a panel reads it (text box, list or label).
QString Text(const EditorForm* form, const QString& name);

// Opens the editor of `kind` on the rows where each column holds the given text (each an
// SQL string literal, so a quote in a name stays part of the name).
void Jump(const QString& kind, const std::vector<WhereCondition>& conditions);
// A column and the control whose text it is matched against.
using Match = std::pair<QString, QString>;
// The same with the controls' texts.
void Jump(const EditorForm* form, const QString& kind, const std::vector<Match>& matches);

// A picture beside `beside` (in its frame) that runs `onClick`; without `beside` it goes to
// the fields part.
QAbstractButton* AddPicture(EditorForm* form, const char* name, const char* tip, QWidget* beside,
                            std::function<void()> onClick);
// A picture beside the control `beside` that jumps.
QAbstractButton* AddJump(EditorForm* form, const char* name, const char* tip, const char* beside, const char* kind,
                         const std::vector<Match>& matches);
// The picture beside txtFields_<index> that opens the date chooser on it: a date, or a date
// and time ("imgChooseDate_<index>", "imgChooseDateTime_<index>").
void AddDatePicture(EditorForm* form, int index, bool withTime);
// A command button below the fields.
QAbstractButton* AddCommand(EditorForm* form, const char* name, const char* caption, std::function<void()> onClick);

// The auction panel: lblAuctionData_0 (description) and _1 to _7 beside their captions.
void AddAuctionPanel(EditorForm* form);
// The member panel: lblUserData_1 to _7 beside "Paid:", "Debt:" and "Feedback:".
void AddUserPanel(EditorForm* form);
// lblPos, lblneutral, lblneg and lblNone stacked at one place (the one in front shows).
void AddFeedbackLabels(EditorForm* form);

// Runs `refresh` with the text of `control` whenever it changes (typed or displayed).
void OnTextChanged(EditorForm* form, const QString& control, std::function<void(const QString&)> refresh);

// Why a new or changed record would repeat a key of `table` that another row holds: the
// key's columns each matched with the control that gives its value (a number column with a
// number), checked over the whole table; the record being edited does not count. `reason`
// takes the controls' texts as %1, %2, ... Empty when the key is free or not complete.
QStringList KeyTaken(const EditorForm* form, const QString& table, const std::vector<Match>& key,
                     const QString& reason);

// The stored value of `column` in the record shown; Null when none is shown.
QVariant StoredValue(const EditorForm* form, const QString& column);

} // namespace EditorLayout
} // namespace LWEditManager
