/*
 * Edits one category's name and its three type flags in a single reusable window. AddCategory and
 * EditCategory build the dialog only while the static QPointer is empty. show() then loads the
 * record into the text box and check boxes, replacing anything typed. Submit copies the held
 * record and reads the widgets back. It gathers every refusal before showing any, then saves;
 * success closes the window, and delete-on-close discards it.
 */
#include "LWViewManager/ui/frmCategoryEdit.h"

#include "LWViewManager/ui/OpenWindows.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace LWViewManager {
namespace {

// QPointer clears itself when the dialog is deleted, so Existing returns null after a close rather
// than a stale pointer.
QPointer<frmCategoryEdit>& instance() {
    static QPointer<frmCategoryEdit> window;
    return window;
}

} // namespace

frmCategoryEdit* frmCategoryEdit::Existing() { return instance(); }

frmCategoryEdit::frmCategoryEdit() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmCategoryEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add / Edit Category"));
    RegisterWindow(this);

    auto* nameFrame = new QGroupBox(QStringLiteral("Category Name"));
    m_txtName = new QLineEdit;
    m_txtName->setObjectName(QStringLiteral("txtName"));
    (new QVBoxLayout(nameFrame))->addWidget(m_txtName);

    auto* typeFrame = new QGroupBox(QStringLiteral("Category Type"));
    auto* types = new QVBoxLayout(typeFrame);
    const auto box = [types](const char* name, const char* caption) {
        auto* check = new QCheckBox(QString::fromLatin1(caption));
        check->setObjectName(QString::fromLatin1(name));
        types->addWidget(check);
        return check;
    };
    m_chkSeller = box("chkSeller", "Seller Auction Category");
    m_chkBidder = box("chkBidder", "Bidder Auction Category");
    m_chkWatch = box("chkWatch", "Watch Auction Category");

    auto* submit = new QPushButton(QStringLiteral("Submit"));
    submit->setObjectName(QStringLiteral("cmdSubmit"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(submit, &QPushButton::clicked, this, &frmCategoryEdit::Submit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameFrame);
    layout->addWidget(typeFrame);
    layout->addLayout(buttons);
}

void frmCategoryEdit::show(const cCategory& record) {
    m_record = record;
    m_txtName->setText(record.Name);
    m_chkSeller->setChecked(record.SellerCategory);
    m_chkBidder->setChecked(record.BidderCategory);
    m_chkWatch->setChecked(record.WatchCategory);
    QDialog::show();
    raise();
    activateWindow();
}

frmCategoryEdit* frmCategoryEdit::AddCategory() {
    if (!instance())
        instance() = new frmCategoryEdit;
    instance()->show(cCategory());
    return instance();
}

frmCategoryEdit* frmCategoryEdit::EditCategory(qint16 index) {
    cCategory record;
    // If loading fails, the exception leaves before instance() is touched, so no empty dialog
    // appears and an open one is left as it was.
    record.Load(index);
    if (!instance())
        instance() = new frmCategoryEdit;
    instance()->show(record);
    return instance();
}

bool frmCategoryEdit::Submit() {
    // A copy: m_record stays as shown until Save succeeds, keeping its index for the next try
    // after a refusal.
    cCategory record = m_record;
    record.Name = m_txtName->text();
    // Only a full check sets a flag; these boxes are built without tristate, so checked or
    // unchecked are the only states.
    record.SellerCategory = m_chkSeller->checkState() == Qt::Checked;
    record.BidderCategory = m_chkBidder->checkState() == Qt::Checked;
    record.WatchCategory = m_chkWatch->checkState() == Qt::Checked;
    // A nameless category shows as a folder the user cannot tell from another; one of no type
    // is offered nowhere, not even in the auctions window's tree where categories are edited
    // and deleted: it would be lost to the user. Both are said at once.
    QStringList refusals;
    // Both checks run before anything is shown. With a blank name and no box ticked, the user sees
    // two lines in one warning.
    if (record.Name.trimmed().isEmpty())
        refusals << QStringLiteral("Please enter a Category Name: it cannot be empty.");
    if (!record.SellerCategory && !record.BidderCategory && !record.WatchCategory)
        refusals << QStringLiteral("Please choose at least one Category Type: a category of no type is shown nowhere.");
    if (!refusals.isEmpty()) {
        lw::Prompter::instance().message(refusals.join(QLatin1Char('\n')), QStringLiteral("Category Error"),
                                         lw::PromptButtons::Ok, lw::PromptIcon::Warning);
        return false;
    }
    try {
        // Save's lw::Error description is shown under the same title as the checks; other
        // exceptions are not caught here.
        record.Save();
    } catch (const lw::Error& e) {
        lw::Prompter::instance().message(e.description(), QStringLiteral("Category Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        return false;
    }
    // Reached only after a successful Save; delete-on-close then empties instance().
    close();
    return true;
}

} // namespace LWViewManager
