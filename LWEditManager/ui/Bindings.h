#pragma once

#include "LWEditManager/FieldTag.h"

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;

namespace LWEditManager {

// A list that can be locked without being greyed out: while locked it shows its entry as
// usual but takes no input.
class LockCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool m_locked = false;
};

// The field definition of an editor control: its tag, kept as the control's property "Tag".
void SetTag(QWidget* control, const QString& tag);
QString TagOf(const QWidget* control);

// How the engine puts a column's value into one control and takes it out again: one
// binding per control kind of the field definition.
class FieldBinding {
public:
    FieldBinding(QWidget* control, FieldTag tag) : m_control(control), m_tag(std::move(tag)) {}
    virtual ~FieldBinding() = default;

    QWidget* control() const { return m_control; }
    const FieldTag& tag() const { return m_tag; }

    // A stored record's value (Null included).
    virtual void ShowValue(const QVariant& value) = 0;
    // A new or missing record: the column's default, or nothing when it has none. Raises
    // lw::Error for a default the control cannot show.
    virtual void ShowDefault(const std::optional<QString>& value) = 0;
    // Locked in the browse state; the background turns grey while locked.
    virtual void SetLocked(bool locked) = 0;
    // The value as text: the rename test's value and what tells a change from the display.
    virtual QString Text() const = 0;
    // The presence test of "NoNull": whether nothing is given.
    virtual bool IsEmpty() const { return false; }
    // Whether the number and date tests apply to Text().
    virtual bool TypedText() const { return false; }
    // What the uniqueness test searches for; nothing: the field is not tested.
    virtual std::optional<QVariant> Criterion() const { return std::nullopt; }
    // What saving an edited record writes, compared with the value read; nothing: unchanged.
    virtual std::optional<QVariant> EditValue(const QVariant& stored) const = 0;
    // What saving a new record writes; nothing: the column keeps its database default.
    virtual std::optional<QVariant> NewValue() const = 0;
    // Puts a value from the opening's WHERE text in.
    virtual void Preset(const QString& value) = 0;

protected:
    void colour(bool locked);

    QWidget* m_control;
    FieldTag m_tag;
};

// The binding of `control` by the kind its tag names; null for an unbound control.
std::unique_ptr<FieldBinding> MakeBinding(QWidget* control);

} // namespace LWEditManager
