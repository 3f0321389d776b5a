/*
 * Keeps at most one basket editor open and fills it from a cBasket: a blank one for Add, or one
 * loaded by index for Edit. AddBasket and EditBasket build the window only while the static
 * QPointer is empty. show() then overwrites the held record and all three fields, so a second call
 * replaces whatever the user had typed. Submit checks a copy of the held record, stops at the
 * first refusal with a warning, and saves; a stored basket closes the window, which deletes it and
 * empties the pointer.
 */
#include "LWViewManager/ui/frmBasketEdit.h"

#include "LWEditManager/ValueRules.h"
#include "LWTypeLibrary/NumberText.h"
#include "LWTypeLibrary/TypedNumber.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Types.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace LWViewManager {
namespace {

// Function-local, so the pointer exists on first use. QPointer reads null once the window is
// destroyed, which is how a closed dialog is told from an open one.
QPointer<frmBasketEdit>& instance() {
    static QPointer<frmBasketEdit> window;
    return window;
}

} // namespace

frmBasketEdit* frmBasketEdit::Existing() { return instance(); }

frmBasketEdit::frmBasketEdit() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmBasketEdit"));
    // Closing deletes the window, so each Add or Edit after a close starts from a newly built
    // dialog through instance().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add / Edit Snipe Basket"));
    RegisterWindow(this);

    auto* layout = new QVBoxLayout(this);
    const auto field = [layout](const char* name, const char* frame) {
        auto* group = new QGroupBox(QString::fromLatin1(frame));
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        (new QVBoxLayout(group))->addWidget(edit);
        layout->addWidget(group);
        return edit;
    };
    m_txtName = field("txtName", "Basket Name");
    m_txtMaxItems = field("txtMaxItems", "Maximum Items");
    m_txtMaxExpense = field("txtMaxExpense", "Maximum Expense");

    auto* submit = new QPushButton(QStringLiteral("Submit"));
    submit->setObjectName(QStringLiteral("cmdSubmit"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(submit, &QPushButton::clicked, this, &frmBasketEdit::Submit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void frmBasketEdit::show(const cBasket& record) {
    m_record = record;
    m_txtName->setText(record.Name);
    // A record with a negative Index shows blank limits instead of its numbers, so the user must
    // type both; Submit refuses blanks.
    const bool stored = record.Index >= 0;
    m_txtMaxItems->setText(stored ? QString::number(record.MaxItems) : QString());
    m_txtMaxExpense->setText(stored ? FormatBasketAmount(record.MaxExpense) : QString());
    QDialog::show();
    raise();
    activateWindow();
}

frmBasketEdit* frmBasketEdit::AddBasket() {
    if (!instance())
        instance() = new frmBasketEdit;
    instance()->show(cBasket());
    return instance();
}

frmBasketEdit* frmBasketEdit::EditBasket(long index) {
    cBasket record;
    // Loaded before the window is touched: if Load throws, no window is built and an open dialog
    // keeps its record and text.
    record.Load(index);
    if (!instance())
        instance() = new frmBasketEdit;
    instance()->show(record);
    return instance();
}

bool frmBasketEdit::Submit() {
    const auto refuse = [](const QString& text) {
        lw::Prompter::instance().message(text, QStringLiteral("Basket Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        return false;
    };
    // Working on a copy leaves m_record, and its Index, unchanged when a check refuses, so the
    // next Submit starts from the same record.
    cBasket record = m_record;
    record.Name = m_txtName->text();
    // A nameless basket cannot be told from another, in the tree or the snipe editor's list.
    if (record.Name.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Basket Name: it cannot be empty."));
    // Every limit is required: the basket check counts an empty limit as 0 and would cancel
    // the basket's other snipes after its first win.
    // A text that reads as two amounts ("1.000" where the decimal is a comma) names both.
    const auto refuseNumber = [&](const QString& field, const QString& text, const QString& refusal) {
        return refuse(LWTypeLibrary::TypedNumberRefusal(LWTypeLibrary::ReadTypedNumber(text), field, refusal));
    };
    // Expense is checked before items, so when both are wrong only the expense refusal is shown
    // and the user fixes one at a time.
    const std::optional<double> expense = ParseBasketAmount(m_txtMaxExpense->text());
    if (!expense)
        return refuseNumber(QStringLiteral("Maximum Expense"), m_txtMaxExpense->text(),
                            QStringLiteral("Maximum Expense must be an amount of 0 or more, such as 25 or 12.50."));
    if (*expense > LWTypeLibrary::MaxMoneyAmount)
        return refuse(QStringLiteral("Maximum Expense must not be more than %1.").arg(LWTypeLibrary::MaxMoneyText()));
    // Taken as the snipe editor takes its Quantity: a whole number the Long column keeps,
    // nothing rounded unseen ("1,50" is no 2 items).
    const LWEditManager::TypedWhole items = LWEditManager::ReadTypedWhole(
        QStringLiteral("Maximum Items"), lw::ado::adInteger, m_txtMaxItems->text(), LWEditManager::Lowest{0, true});
    if (!items.value)
        return refuse(items.refusal);
    record.MaxExpense = *expense;
    // Cast only after ReadTypedWhole accepted the text for an integer column with a lower bound of
    // 0, so the value fits a long.
    record.MaxItems = static_cast<long>(*items.value);
    try {
        // Only lw::Error becomes a warning; any other exception leaves Submit with the dialog
        // still open.
        record.Save();
    } catch (const lw::Error& e) {
        return refuse(e.description());
    }
    // Reached only after a successful Save; the deletion that follows the close empties
    // instance().
    close();
    return true;
}

} // namespace LWViewManager
