#include "LWEditManager/ui/EditorLayout.h"

#include "LWEditManager/FieldTag.h"
#include "LWEditManager/TextValues.h"
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/Bindings.h"
#include "LWEditManager/ui/FnEditors.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWTypeLibrary/TypedNumber.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace LWEditManager::EditorLayout {
namespace {

// The areas of the fields part, made on first use; the panels' side only when a panel comes.
struct Areas {
    QGridLayout* grid;
    QHBoxLayout* commands;
};

Areas areas(EditorForm* form) {
    QWidget* fields = form->Fields();
    if (auto* grid = fields->findChild<QWidget*>(QStringLiteral("fieldGrid")))
        return {static_cast<QGridLayout*>(grid->layout()),
                static_cast<QHBoxLayout*>(fields->findChild<QWidget*>(QStringLiteral("commandRow"))->layout())};
    auto* outer = new QHBoxLayout(fields);
    auto* left = new QVBoxLayout;
    auto* grid = new QWidget(fields);
    grid->setObjectName(QStringLiteral("fieldGrid"));
    auto* gridLayout = new QGridLayout(grid);
    auto* commands = new QWidget(fields);
    commands->setObjectName(QStringLiteral("commandRow"));
    auto* commandLayout = new QHBoxLayout(commands);
    commandLayout->addStretch(1);
    left->addWidget(grid);
    left->addWidget(commands);
    left->addStretch(1);
    outer->addLayout(left, 2);
    return {gridLayout, commandLayout};
}

QVBoxLayout* side(EditorForm* form) {
    QWidget* fields = form->Fields();
    if (auto* panels = fields->findChild<QWidget*>(QStringLiteral("sidePanel")))
        return static_cast<QVBoxLayout*>(panels->layout());
    areas(form);
    auto* panels = new QWidget(fields);
    panels->setObjectName(QStringLiteral("sidePanel"));
    static_cast<QHBoxLayout*>(fields->layout())->addWidget(panels, 1);
    return new QVBoxLayout(panels);
}

int indexOf(const QString& name) {
    const qsizetype at = name.lastIndexOf(QLatin1Char('_'));
    return at < 0 ? -1 : name.mid(at + 1).toInt();
}

QLabel* label(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

void AddFields(EditorForm* form, const std::vector<Field>& fields, const Frames& frames) {
    QGridLayout* grid = areas(form).grid;
    int at = grid->count();
    for (const Field& f : fields) {
        const QString name = QString::fromLatin1(f.control);
        auto* frame = new QGroupBox(QString::fromLatin1(f.frame), form->Fields());
        frame->setObjectName(QStringLiteral("%1_%2")
                                 .arg(QString::fromLatin1(frames.array))
                                 .arg(f.frameIndex >= 0 ? f.frameIndex : indexOf(name)));
        QWidget* control = nullptr;
        switch (f.input) {
        case Input::Text:
            control = new QLineEdit(frame);
            break;
        case Input::Secret:
            control = new SecretEdit(frame);
            break;
        case Input::Check:
            control = new QCheckBox(frame);
            break;
        case Input::List:
        case Input::TypedList: {
            auto* combo = new LockCombo(frame);
            combo->setEditable(f.input == Input::TypedList);
            if (f.items)
                combo->addItems(QString::fromLatin1(f.items).split(QLatin1Char('|')));
            combo->setCurrentIndex(-1);
            control = combo;
            break;
        }
        }
        control->setObjectName(name);
        const QString tag = QString::fromLatin1(f.tag);
        SetTag(control, tag);
        if (frames.boldRequired && GetTag(tag, QStringLiteral(";"), 5) == QLatin1String("NoNull")) {
            QFont bold = frame->font();
            bold.setBold(true);
            frame->setFont(bold);
            control->setFont(QFont(form->font()));
        }
        auto* inside = new QHBoxLayout(frame);
        inside->addWidget(control, 1);
        grid->addWidget(frame, at / 2, at % 2);
        ++at;
    }
}

QWidget* Control(const EditorForm* form, const QString& name) { return form->Fields()->findChild<QWidget*>(name); }
QComboBox* List(const EditorForm* form, const QString& name) { return form->Fields()->findChild<QComboBox*>(name); }
QLineEdit* TextBox(const EditorForm* form, const QString& name) { return form->Fields()->findChild<QLineEdit*>(name); }
QComboBox* List(const EditorForm* form, int index) {
    return List(form, FnEditors::ArrayName(QStringLiteral("cboFields"), index));
}
QLineEdit* TextBox(const EditorForm* form, int index) {
    return TextBox(form, FnEditors::ArrayName(QStringLiteral("txtFields"), index));
}

QString Text(const EditorForm* form, const QString& name) {
    QWidget* control = Control(form, name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* l = qobject_cast<QLabel*>(control))
        return l->text();
    return QString();
}

void Jump(const QString& kind, const std::vector<WhereCondition>& conditions) {
    FnEditors::OpenEditor(kind, WhereEquals(conditions));
}

void Jump(const EditorForm* form, const QString& kind, const std::vector<Match>& matches) {
    std::vector<WhereCondition> conditions;
    for (const auto& [column, control] : matches)
        conditions.push_back({column, Text(form, control)});
    Jump(kind, conditions);
}

QAbstractButton* AddPicture(EditorForm* form, const char* name, const char* tip, QWidget* beside,
                            std::function<void()> onClick) {
    QWidget* frame = beside ? beside->parentWidget() : form->Fields();
    auto* button = new QToolButton(frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    if (tip)
        button->setToolTip(QString::fromLatin1(tip));
    if (auto* box = qobject_cast<QHBoxLayout*>(frame->layout()))
        box->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, form, std::move(onClick));
    return button;
}

QAbstractButton* AddJump(EditorForm* form, const char* name, const char* tip, const char* beside, const char* kind,
                         const std::vector<Match>& matches) {
    const QString target = QString::fromLatin1(kind);
    return AddPicture(form, name, tip, Control(form, QString::fromLatin1(beside)),
                      [form, target, matches] { Jump(form, target, matches); });
}

void AddDatePicture(EditorForm* form, int index, bool withTime) {
    QLineEdit* box = TextBox(form, index);
    if (!box)
        return;
    const QString name =
        FnEditors::ArrayName(withTime ? QStringLiteral("imgChooseDateTime") : QStringLiteral("imgChooseDate"), index);
    AddPicture(form, name.toLatin1().constData(), nullptr, box, [form, box, withTime] {
        if (withTime)
            frmDateChooser::GetDateAndTime(box, form);
        else
            frmDateChooser::GetDate(box, form);
    });
}

QAbstractButton* AddCommand(EditorForm* form, const char* name, const char* caption, std::function<void()> onClick) {
    QHBoxLayout* row = areas(form).commands;
    auto* button = new QPushButton(QString::fromLatin1(caption), row->parentWidget());
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, form, std::move(onClick));
    return button;
}

void AddAuctionPanel(EditorForm* form) {
    auto* panel = new QGroupBox(form->Fields());
    panel->setObjectName(QStringLiteral("fraAuctionData"));
    auto* grid = new QGridLayout(panel);
    auto* description = label(panel, FnEditors::ArrayName(QStringLiteral("lblAuctionData"), 0));
    description->setWordWrap(true);
    grid->addWidget(description, 0, 0, 1, 2);
    static const char* const captions[] = {
        "Start:", "End (site time):", "Price:", "Quantity:", "Bids:", "Bidder:", "Seller:"};
    for (int i = 1; i <= 7; ++i) {
        grid->addWidget(label(panel, FnEditors::ArrayName(QStringLiteral("lblCAuctionData"), i),
                              QString::fromLatin1(captions[i - 1])),
                        i, 0);
        grid->addWidget(label(panel, FnEditors::ArrayName(QStringLiteral("lblAuctionData"), i)), i, 1);
    }
    side(form)->addWidget(panel);
}

void AddUserPanel(EditorForm* form) {
    auto* panel = new QGroupBox(form->Fields());
    panel->setObjectName(QStringLiteral("fraUserData"));
    auto* grid = new QGridLayout(panel);
    const struct {
        int caption;
        const char* text;
        int first, last;
    } lines[] = {{6, "Paid:", 1, 2}, {7, "Debt:", 3, 4}, {8, "Feedback:", 5, 7}};
    int row = 0;
    for (const auto& line : lines) {
        grid->addWidget(label(panel, FnEditors::ArrayName(QStringLiteral("lblCAuctionData"), line.caption),
                              QString::fromLatin1(line.text)),
                        row, 0);
        for (int i = line.first; i <= line.last; ++i)
            grid->addWidget(label(panel, FnEditors::ArrayName(QStringLiteral("lblUserData"), i)), row,
                            1 + i - line.first);
        ++row;
    }
    side(form)->addWidget(panel);
}

void AddFeedbackLabels(EditorForm* form) {
    auto* place = new QWidget(form->Fields());
    place->setObjectName(QStringLiteral("fraFeedback"));
    auto* grid = new QGridLayout(place);
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"lblPos", "Positive Feedback"},
                  {"lblneutral", "Neutral Feedback"},
                  {"lblneg", "Negative Feedback"},
                  {"lblNone", "No Feedback"}};
    for (const auto& l : labels) {
        QLabel* made = label(place, QString::fromLatin1(l.name), QString::fromLatin1(l.text));
        made->setAutoFillBackground(true); // only the one in front shows
        grid->addWidget(made, 0, 0);
    }
    side(form)->addWidget(place);
}

void OnTextChanged(EditorForm* form, const QString& control, std::function<void(const QString&)> refresh) {
    if (auto* edit = TextBox(form, control))
        QObject::connect(edit, &QLineEdit::textChanged, form, std::move(refresh));
}

QStringList KeyTaken(const EditorForm* form, const QString& table, const std::vector<Match>& key,
                     const QString& reason) {
    cEditMaster* engine = form->Engine();
    auto connection = mMain::Connection();
    if (!engine || !connection || !(engine->Adding() || engine->Editing()))
        return {};
    RecordStore& records = engine->Records();
    const auto current = engine->Editing() ? records.Current() : std::nullopt;
    QStringList where, texts, except;
    QVariantList values, exceptValues;
    for (const auto& [column, control] : key) {
        const QString text = Text(form, control).trimmed();
        const int at = records.ColumnIndex(column);
        if (text.isEmpty() || at < 0)
            return {};
        QVariant value = text;
        if (lw::ado::isNumericType(lw::ado::DataTypeEnum(records.Columns()[at].type))) {
            const LWTypeLibrary::TypedNumber typed = LWTypeLibrary::ReadTypedNumber(text);
            // A stored amount left as shown is saved as stored, though the desktop may read
            // its text as another ("1.255" on a German desktop): judged as stored.
            const bool asShown = current && text == ValueText(current->stored.value(at)).trimmed();
            const std::optional<double> number = asShown ? LWTypeLibrary::PointNumber(text) : typed.amount;
            if (!number)
                return {}; // the number test says what is wrong
            value = *number;
        }
        where << column + QStringLiteral(" = ?");
        values << value;
        texts << text;
        if (current) {
            except << column + QStringLiteral(" IS ?");
            exceptValues << current->stored.value(at);
        }
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
    if (current)
        sql += QStringLiteral(" AND NOT (%1)").arg(except.join(QStringLiteral(" AND ")));
    auto rs = connection->Execute(sql, values + exceptValues);
    if (rs->Eof() || rs->Collect(0).toInt() == 0)
        return {};
    QString text = reason;
    for (const QString& t : texts)
        text = text.arg(t);
    return {text};
}

QVariant StoredValue(const EditorForm* form, const QString& column) {
    cEditMaster* engine = form->Engine();
    if (!engine)
        return {};
    RecordStore& records = engine->Records();
    const int at = records.ColumnIndex(column);
    const auto current = at < 0 ? std::nullopt : records.Current();
    return current ? current->values.value(at) : QVariant();
}

} // namespace LWEditManager::EditorLayout
