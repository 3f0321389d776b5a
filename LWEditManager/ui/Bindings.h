#pragma once

#include "LWEditManager/FieldTag.h"

#include <QComboBox>
#include <QLineEdit>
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

// A masked box for a secret (an account's password). What it shows is only what the user
// types: a stored secret is never put into it, it offers no copy, and the engine writes what
// is typed protected (lw::protectSecret). An empty box keeps the stored secret.
class SecretEdit : public QLineEdit {
    Q_OBJECT
public:
    // The longest secret the site accepts; a longer one is refused when saved, never cut.
    static constexpr int MaxLength = 50;
    explicit SecretEdit(QWidget* parent = nullptr);
    // What the record shown holds: nothing, a secret that opens, or one that does not open
    // on this machine (stored under another user's key) and must be typed again.
    enum class Stored { None, Readable, Unreadable };
    Stored stored() const { return m_stored; }
    void setStored(Stored stored);

private:
    Stored m_stored = Stored::None;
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
