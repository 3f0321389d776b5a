#include "LWEditManager/ui/Bindings.h"

#include "LWEditManager/TextValues.h"
#include "LWEditManager/ui/FnEditors.h"
#include "platform/Error.h"
#include "platform/Secrets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

namespace LWEditManager {

void LockCombo::setLocked(bool locked) {
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}
void LockCombo::showPopup() {
    if (!m_locked)
        QComboBox::showPopup();
}
void LockCombo::mousePressEvent(QMouseEvent* e) {
    if (!m_locked)
        QComboBox::mousePressEvent(e);
}
void LockCombo::keyPressEvent(QKeyEvent* e) {
    if (!m_locked || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        QComboBox::keyPressEvent(e);
}
void LockCombo::wheelEvent(QWheelEvent* e) {
    if (!m_locked)
        QComboBox::wheelEvent(e);
}

SecretEdit::SecretEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SecretEdit::setStored(Stored stored) {
    m_stored = stored;
    setPlaceholderText(stored == Stored::Readable     ? QStringLiteral("(stored: type to change it)")
                       : stored == Stored::Unreadable ? QStringLiteral("(cannot be opened here: type it again)")
                                                      : QString());
}

void SetTag(QWidget* control, const QString& tag) { control->setProperty("Tag", tag); }
QString TagOf(const QWidget* control) { return control->property("Tag").toString(); }

void FieldBinding::colour(bool locked) {
    QPalette p = m_control->palette();
    p.setColor(QPalette::Base, locked ? QColor(224, 224, 224) : QApplication::palette().color(QPalette::Base));
    m_control->setPalette(p);
}

namespace {

// A typed text's value for its column, blanks at both ends removed (an item number typed
// with a blank must still find its auction). A number is written in its point form, which
// the data layer reads for a numeric column the same in every locale; a text column that
// holds numbers (an item number) keeps the digits as typed, leading zeros included.
QVariant typed(FieldType type, const QString& text) {
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Num:
        return StoredNumberText(t);
    case FieldType::Date:
        if (const auto d = ParseDate(t))
            return *d;
        return t;
    case FieldType::Bool:
        if (const auto b = ParseBool(t))
            return *b;
        return t;
    default:
        return t;
    }
}

// Whether `text` and the read value are the same value of the field's type.
bool sameValue(FieldType type, const QString& text, const QVariant& stored) {
    const QString t = text.trimmed();
    const QString s = ValueText(stored).trimmed();
    if (t == s)
        return true;
    if (t.isEmpty() || stored.isNull())
        return false;
    // A number kept in a text column (an item number) is its text: "0123" is not "123".
    if (type == FieldType::Num && stored.typeId() != QMetaType::QString) {
        const auto a = StoredNumber(t);
        const auto b = ParseNumber(s);
        return a && b && *a == *b;
    }
    if (type == FieldType::Date) {
        const auto a = ParseDate(t);
        return a && stored.toDateTime() == *a;
    }
    return false;
}

// TextBox, and ComboBox through its text: what the two kinds share.
class TextBinding : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    bool IsEmpty() const override { return Text().trimmed().isEmpty(); }
    bool TypedText() const override { return true; }
    // The text as saving writes it, blanks at both ends removed, so that the uniqueness test
    // judges what is stored.
    std::optional<QVariant> Criterion() const override {
        const QString t = Text().trimmed();
        switch (m_tag.type) {
        case FieldType::Num:
            if (const QString stored = StoredNumberText(t); ParseNumber(stored))
                return QVariant(stored);
            return QVariant(LeadingNumber(t).value_or(0));
        case FieldType::Bool:
            if (const auto b = ParseBool(t))
                return QVariant(*b);
            return std::nullopt;
        case FieldType::Date:
            if (const auto d = ParseDate(t))
                return QVariant(*d);
            return std::nullopt;
        default:
            return QVariant(t);
        }
    }
    std::optional<QVariant> EditValue(const QVariant& stored) const override {
        const QString t = Text();
        if (sameValue(m_tag.type, t, stored))
            return std::nullopt;
        // A cleared optional number or date is Null, never an empty text.
        if (t.trimmed().isEmpty() && m_tag.type != FieldType::Alpha)
            return QVariant();
        return typed(m_tag.type, t);
    }
    std::optional<QVariant> NewValue() const override {
        const QString t = Text();
        if (t.trimmed().isEmpty())
            return std::nullopt;
        return typed(m_tag.type, t);
    }
};

class TextBoxBinding final : public TextBinding {
public:
    using TextBinding::TextBinding;
    void ShowValue(const QVariant& value) override { setText(ValueText(value)); }
    void ShowDefault(const std::optional<QString>& value) override { setText(value.value_or(QString())); }
    void SetLocked(bool locked) override {
        if (auto* edit = qobject_cast<QLineEdit*>(m_control))
            edit->setReadOnly(locked);
        else if (auto* combo = qobject_cast<LockCombo*>(m_control))
            combo->setLocked(locked);
        colour(locked);
    }
    QString Text() const override {
        if (auto* edit = qobject_cast<QLineEdit*>(m_control))
            return edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(m_control))
            return combo->currentText();
        return QString();
    }
    void Preset(const QString& value) override { setText(value); }

private:
    void setText(const QString& text) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_control))
            edit->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(m_control))
            FnEditors::SelectComboText(combo, text);
    }
};

void lockCombo(QWidget* control, bool locked) {
    if (auto* combo = qobject_cast<LockCombo*>(control))
        combo->setLocked(locked);
    else
        control->setEnabled(!locked);
}

// A list shows a stored value it does not offer (a state since removed from the list, or
// written in another letter case) as an entry of its own, so that the record shows what it
// holds and a save keeps it unless the user chooses another entry.
constexpr int kKeptRole = Qt::UserRole + 1;

class ComboBinding final : public TextBinding {
public:
    using TextBinding::TextBinding;
    void ShowValue(const QVariant& value) override {
        removeKept();
        if (value.isNull()) {
            combo()->setCurrentIndex(-1);
            return;
        }
        const QString text = ValueText(value);
        FnEditors::SelectComboText(combo(), text);
        if (combo()->currentIndex() < 0 && !combo()->isEditable() && !text.isEmpty()) {
            combo()->addItem(text);
            combo()->setItemData(combo()->count() - 1, true, kKeptRole);
            combo()->setCurrentIndex(combo()->count() - 1);
        }
    }
    void ShowDefault(const std::optional<QString>& value) override {
        removeKept();
        if (value)
            FnEditors::SelectComboText(combo(), *value);
        else
            combo()->setCurrentIndex(-1);
    }
    void SetLocked(bool locked) override {
        lockCombo(m_control, locked);
        colour(locked);
    }
    QString Text() const override { return combo()->currentText(); }
    bool IsEmpty() const override { return combo()->currentIndex() < 0; }
    void Preset(const QString& value) override {
        removeKept();
        FnEditors::SelectComboText(combo(), value);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(m_control); }
    void removeKept() {
        for (int i = combo()->count() - 1; i >= 0; --i)
            if (combo()->itemData(i, kKeptRole).toBool())
                combo()->removeItem(i);
    }
};

// A SecretEdit: the stored secret stays in the record, never in the box. The box starts
// empty; what is typed is written protected, and only when it differs from the secret held.
class SecretBinding final : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    void ShowValue(const QVariant& value) override {
        edit()->clear();
        const QString stored = value.isNull() ? QString() : value.toString();
        if (stored.isEmpty())
            edit()->setStored(SecretEdit::Stored::None);
        else
            edit()->setStored(opens(stored) ? SecretEdit::Stored::Readable : SecretEdit::Stored::Unreadable);
    }
    void ShowDefault(const std::optional<QString>&) override {
        edit()->clear();
        edit()->setStored(SecretEdit::Stored::None);
    }
    void SetLocked(bool locked) override {
        edit()->setReadOnly(locked);
        colour(locked);
    }
    QString Text() const override { return edit()->text(); }
    // An empty box keeps a stored secret that opens; one that does not open must be typed.
    bool IsEmpty() const override {
        return edit()->text().trimmed().isEmpty() && edit()->stored() != SecretEdit::Stored::Readable;
    }
    std::optional<QVariant> EditValue(const QVariant& stored) const override {
        const QString typed = edit()->text();
        if (typed.isEmpty())
            return std::nullopt;
        try {
            if (!stored.isNull() && lw::unprotectSecret(stored.toString()) == typed)
                return std::nullopt; // the same secret is not written again
        } catch (const lw::Error&) {
        }
        return QVariant(lw::protectSecret(typed));
    }
    std::optional<QVariant> NewValue() const override {
        if (edit()->text().isEmpty())
            return std::nullopt;
        return QVariant(lw::protectSecret(edit()->text()));
    }
    void Preset(const QString&) override {} // a secret never comes from a selection's text

private:
    SecretEdit* edit() const { return static_cast<SecretEdit*>(m_control); }
    static bool opens(const QString& stored) {
        try {
            lw::unprotectSecret(stored);
            return true;
        } catch (const lw::Error&) {
            return false;
        }
    }
};

class IndexComboBinding final : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    void ShowValue(const QVariant& value) override {
        FnEditors::SelectComboItemData(combo(), value.isNull() ? -1 : std::lround(value.toDouble()));
    }
    // A new record starts from the column's default; without one it starts with no entry,
    // never with the entry of the record shown before.
    void ShowDefault(const std::optional<QString>& value) override {
        const auto n = value ? LeadingNumber(*value) : std::nullopt;
        if (n)
            FnEditors::SelectComboItemData(combo(), std::lround(*n));
        else
            combo()->setCurrentIndex(-1);
    }
    void SetLocked(bool locked) override {
        lockCombo(m_control, locked);
        colour(locked);
    }
    QString Text() const override { return selected() ? QString::number(*selected()) : QString(); }
    bool IsEmpty() const override { return !selected(); }
    std::optional<QVariant> Criterion() const override {
        if (const auto s = selected())
            return QVariant(*s);
        return std::nullopt;
    }
    std::optional<QVariant> EditValue(const QVariant& stored) const override {
        const auto s = selected();
        if (!s || (!stored.isNull() && std::llround(stored.toDouble()) == *s))
            return std::nullopt;
        return QVariant(*s);
    }
    std::optional<QVariant> NewValue() const override { return Criterion(); }
    void Preset(const QString& value) override {
        if (const auto n = LeadingNumber(value))
            FnEditors::SelectComboItemData(combo(), static_cast<long>(std::trunc(*n)));
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(m_control); }
    std::optional<qlonglong> selected() const {
        if (combo()->currentIndex() < 0)
            return std::nullopt;
        return combo()->currentData().toLongLong();
    }
};

class LabelBinding final : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    void ShowValue(const QVariant& value) override { label()->setText(ValueText(value)); }
    void ShowDefault(const std::optional<QString>& value) override { label()->setText(value.value_or(QString())); }
    void SetLocked(bool) override {}
    QString Text() const override { return label()->text(); }
    std::optional<QVariant> EditValue(const QVariant&) const override { return std::nullopt; }
    std::optional<QVariant> NewValue() const override { return std::nullopt; }
    void Preset(const QString& value) override { label()->setText(value); }

private:
    QLabel* label() const { return static_cast<QLabel*>(m_control); }
};

// CheckBox and OptionBox: a yes/no value in a button.
class ToggleBinding final : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    void ShowValue(const QVariant& value) override { button()->setChecked(!value.isNull() && value.toBool()); }
    void ShowDefault(const std::optional<QString>& value) override {
        if (!value || value->isEmpty()) {
            button()->setChecked(false);
            return;
        }
        const auto b = ParseBool(*value);
        if (!b)
            throw lw::Error(13, QStringLiteral("Type mismatch: the default %1 is no yes/no value.").arg(*value),
                            QStringLiteral("DisplayCurrentRecord"));
        button()->setChecked(*b);
    }
    void SetLocked(bool locked) override { m_control->setEnabled(!locked); }
    QString Text() const override { return button()->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); }
    std::optional<QVariant> Criterion() const override { return QVariant(button()->isChecked()); }
    std::optional<QVariant> EditValue(const QVariant& stored) const override {
        if (!stored.isNull() && stored.toBool() == button()->isChecked())
            return std::nullopt;
        return QVariant(button()->isChecked());
    }
    std::optional<QVariant> NewValue() const override { return QVariant(button()->isChecked()); }
    void Preset(const QString& value) override { button()->setChecked(ParseBool(value).value_or(false)); }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(m_control); }
};

// A kind word outside the six: no value, but locked and coloured like a text box.
class OtherBinding final : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    void ShowValue(const QVariant&) override {}
    void ShowDefault(const std::optional<QString>&) override {}
    void SetLocked(bool locked) override {
        if (auto* edit = qobject_cast<QLineEdit*>(m_control))
            edit->setReadOnly(locked);
        colour(locked);
    }
    QString Text() const override { return QString(); }
    std::optional<QVariant> EditValue(const QVariant&) const override { return std::nullopt; }
    std::optional<QVariant> NewValue() const override { return std::nullopt; }
    void Preset(const QString&) override {}
};

} // namespace

std::unique_ptr<FieldBinding> MakeBinding(QWidget* control) {
    const QString tag = TagOf(control);
    if (tag.isEmpty())
        return nullptr;
    FieldTag field = FieldTag::parse(tag);
    if (!field.bound())
        return nullptr;
    const bool isCombo = qobject_cast<QComboBox*>(control) != nullptr;
    if (qobject_cast<SecretEdit*>(control))
        return std::make_unique<SecretBinding>(control, std::move(field));
    switch (field.kind) {
    case FieldKind::TextBox:
        return std::make_unique<TextBoxBinding>(control, std::move(field));
    case FieldKind::ComboBox:
        if (isCombo)
            return std::make_unique<ComboBinding>(control, std::move(field));
        break;
    case FieldKind::IndexComboBox:
        if (isCombo)
            return std::make_unique<IndexComboBinding>(control, std::move(field));
        break;
    case FieldKind::Label:
        if (qobject_cast<QLabel*>(control))
            return std::make_unique<LabelBinding>(control, std::move(field));
        break;
    case FieldKind::CheckBox:
    case FieldKind::OptionBox:
        if (qobject_cast<QAbstractButton*>(control))
            return std::make_unique<ToggleBinding>(control, std::move(field));
        break;
    case FieldKind::Other:
        break;
    }
    return std::make_unique<OtherBinding>(control, std::move(field));
}

} // namespace LWEditManager
