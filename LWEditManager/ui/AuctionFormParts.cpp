/*
 * Builds the fields and buttons of the auction editor forms on the form's Fields() widget.
 * AddFields puts each field in its own group box in a two-column grid, choosing the control type
 * by the name's prefix. TextBox, List and AddDatePicture later find those controls by object name
 * through FnEditors::ArrayName, so they find nothing before AddFields has run. Picture buttons
 * join the row of the control they sit beside, while every command button shares one row added
 * below the grid on first use. Jump opens another editor filtered on equal values.
 */
#include "LWEditManager/ui/AuctionFormParts.h"

#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/FnEditors.h"
#include "LWEditManager/ui/frmDateChooser.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace LWEditManager::AuctionFormParts {
namespace {

// The row of command buttons below the fields, made on first use.
QHBoxLayout* commandRow(EditorForm* form) {
    // Found by object name, so a second AddCommand reuses the row made by the first.
    auto* row = form->Fields()->findChild<QHBoxLayout*>(QStringLiteral("Commands"));
    if (!row) {
        // This cast relies on AddFields having set a QGridLayout on Fields().
        auto* grid = static_cast<QGridLayout*>(form->Fields()->layout());
        row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("Commands"));
        // The row takes the next free grid row and spans both columns, below every frame.
        grid->addLayout(row, grid->rowCount(), 0, 1, 2);
    }
    return row;
}

// The frame of a list shows the list's help, as the list itself does.
class FrameHelp : public QObject {
public:
    FrameHelp(EditorForm* form, QWidget* list, QObject* parent) : QObject(parent), m_form(form), m_list(list) {}
    // When the mouse enters the frame, the status label shows the list's FieldDisplay text. The
    // base filter's result is returned, so the event still reaches the frame.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter && m_form->Engine())
            if (auto* status = m_form->findChild<QLabel*>(QStringLiteral("StatusBar")))
                status->setText(m_form->Engine()->FieldDisplay(m_list));
        return QObject::eventFilter(watched, event);
    }

private:
    EditorForm* m_form;
    QWidget* m_list;
};

} // namespace

QGridLayout* AddFields(EditorForm* form, const QString& frameArray, const std::vector<Field>& fields) {
    auto* grid = new QGridLayout(form->Fields());
    int at = 0;
    for (const Field& f : fields) {
        const QString name = QString::fromLatin1(f.control);
        // The index is the text after the first underscore. For example, "cboFields_103" gives
        // "103", and the frame is then named frameArray + "_103".
        const QString index = name.section(QLatin1Char('_'), 1);
        auto* frame = new QGroupBox(QString::fromLatin1(f.frame), form->Fields());
        frame->setObjectName(frameArray + QLatin1Char('_') + index);
        auto* row = new QHBoxLayout(frame);
        QWidget* control = nullptr;
        if (name.startsWith(QLatin1String("cbo")))
            control = new LockCombo(frame);
        else if (name.startsWith(QLatin1String("chk")))
            control = new QCheckBox(frame);
        else
            control = new QLineEdit(frame);
        control->setObjectName(name);
        SetTag(control, QString::fromLatin1(f.tag));
        row->addWidget(control, 1);
        // Only frames whose index is above 100 get the help filter. For example, index 103 gets it
        // and index 5 does not.
        if (index.toInt() > 100)
            frame->installEventFilter(new FrameHelp(form, control, frame));
        // Fields fill the grid two per row: the fifth field (at = 4) goes to row 2, column 0.
        grid->addWidget(frame, at / 2, at % 2);
        ++at;
    }
    return grid;
}

QLineEdit* TextBox(const EditorForm* form, int index) {
    return form->Fields()->findChild<QLineEdit*>(FnEditors::ArrayName(QStringLiteral("txtFields"), index));
}

QComboBox* List(const EditorForm* form, int index) {
    return form->Fields()->findChild<QComboBox*>(FnEditors::ArrayName(QStringLiteral("cboFields"), index));
}

QAbstractButton* AddPicture(EditorForm* form, const char* name, const char* tip, QWidget* beside,
                            std::function<void()> onClick) {
    // The button is parented to the control's frame. It is laid out beside the control only when
    // that frame's layout is a QHBoxLayout.
    auto* button = new QToolButton(beside->parentWidget());
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    if (tip)
        button->setToolTip(QString::fromLatin1(tip));
    if (auto* row = qobject_cast<QHBoxLayout*>(beside->parentWidget()->layout()))
        row->addWidget(button);
    // With the form as the context object, Qt drops the connection once the form is destroyed.
    QObject::connect(button, &QToolButton::clicked, form, std::move(onClick));
    return button;
}

void AddDatePicture(EditorForm* form, int index, bool withTime) {
    QLineEdit* box = TextBox(form, index);
    if (!box)
        return;
    const QString name =
        FnEditors::ArrayName(withTime ? QStringLiteral("imgChooseDateTime") : QStringLiteral("imgChooseDate"), index);
    // The lambda holds raw pointers to the form and the box, which live as long as the form's
    // widgets do.
    AddPicture(form, name.toLatin1().constData(), nullptr, box, [form, box, withTime] {
        if (withTime)
            frmDateChooser::GetDateAndTime(box, form);
        else
            frmDateChooser::GetDate(box, form);
    });
}

QAbstractButton* AddCommand(EditorForm* form, const char* name, const char* caption, std::function<void()> onClick) {
    auto* button = new QPushButton(QString::fromLatin1(caption), form->Fields());
    button->setObjectName(QString::fromLatin1(name));
    commandRow(form)->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, form, std::move(onClick));
    return button;
}

void Jump(const QString& kind, const std::vector<WhereCondition>& conditions) {
    // WhereEquals turns the conditions into " WHERE col='v' AND ..." with quotes doubled, or an
    // empty text for none. OpenEditor then gets that text along with the kind.
    FnEditors::OpenEditor(kind, WhereEquals(conditions));
}

} // namespace LWEditManager::AuctionFormParts
