/*
 * Implements the single "Edit / Add Alert" window. Instance makes it on demand, and closeEvent
 * forgets it. AddAlert and EditAlert refill its fields and record whether an alert is being added
 * or which stored name is being edited. Each fill also snapshots the fields into m_opened, which
 * HoldsChanges compares against. Submit hands the alert to cViewAlerts, then emits submitted and
 * closes. Escape asks before dropping a change, while Cancel closes at once.
 */
#include "LWViewManager/ui/frmEditWarning.h"

#include "LWDataManager/ViewLists.h"
#include "LWEditManager/ui/SaveQuestion.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "LWViewManager/cTable.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Recordset.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace LWViewManager {
namespace {

// A QPointer becomes null once the WA_DeleteOnClose window is deleted; closeEvent clears it
// earlier, so a closing editor is never handed out again.
QPointer<frmEditWarning>& instance() {
    static QPointer<frmEditWarning> editor;
    return editor;
}

void showError(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    lw::Prompter::instance().message(error ? error->description() : QString::fromLocal8Bit(e.what()),
                                     QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

} // namespace

frmEditWarning::frmEditWarning(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmEditWarning"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit / Add Alert"));
    RegisterWindow(this);
    // Wraps a control in a titled group box owned by the window.
    auto frame = [this](const char* caption, QWidget* control) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(control);
        return box;
    };
    m_sql = new QPlainTextEdit(this);
    m_sql->setObjectName(QStringLiteral("txtCommandText"));
    m_sql->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A query has no use for a tab character: Tab goes on to the next field.
    m_sql->setTabChangesFocus(true);
    m_enabled = new QCheckBox(QStringLiteral("Include this datasource when testing for alerts"), this);
    m_enabled->setObjectName(QStringLiteral("chkEnabled"));
    m_interface = new QComboBox(this);
    m_interface->setObjectName(QStringLiteral("cboInterface"));
    m_interface->setEditable(false);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    auto* submit = new QPushButton(QStringLiteral("Submit Changes"), this);
    submit->setObjectName(QStringLiteral("cmdSubmit"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    // Which SQL the box takes: Jet's, as the stored views and the record-view tree write it.
    auto* dialect = new QLabel(QStringLiteral("Write the query in Jet SQL, as Microsoft Access does: #12/10/2002# is "
                                              "a date, *EBAYTIME* the auction site's time. A form of Jet SQL that "
                                              "cannot be run here is refused with its name."),
                               this);
    dialect->setObjectName(QStringLiteral("lblDialect"));
    dialect->setWordWrap(true);

    auto* source = frame("Record Datasource", m_sql);
    source->layout()->addWidget(dialect);
    source->layout()->addWidget(m_enabled);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source, 1);
    layout->addWidget(frame("Grid Interface", m_interface));
    layout->addWidget(frame("Grid Name", m_name));
    layout->addLayout(buttons);
    resize(480, 360);

    // The interface list comes from the view table list file. If it cannot be read, the error is
    // shown, the list stays empty and the editor still opens.
    try {
        if (const lw::ado::RecordsetPtr tables =
                LWDataManager::getXMLFile(QString::fromLatin1(LWDataManager::kViewTableList))) {
            for (tables->MoveFirst(); !tables->Eof(); tables->MoveNext())
                m_interface->addItem(tables->Fields().Item(QStringLiteral("Name")).Value().toString());
            tables->Close();
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    // Nothing is picked at first, so shown() reports an empty Interface.
    m_interface->setCurrentIndex(-1);
    // Uses activated rather than currentIndexChanged: only a user's pick rewrites the SQL, not
    // EditAlert setting the index.
    connect(m_interface, &QComboBox::activated, this, &frmEditWarning::onInterfacePicked);
    connect(submit, &QPushButton::clicked, this, &frmEditWarning::Submit);
    // Cancel drops what the fields hold without a word; Escape, easily pressed on the way out of
    // a field, asks first when they hold a change.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    LWTypeLibrary::UseDialogKeys(this, [this] { onEscape(); });
    // Baseline for HoldsChanges, taken after the list is filled and the pick cleared.
    m_opened = shown();
}

void frmEditWarning::closeEvent(QCloseEvent* event) {
    // Only the registered editor clears the slot.
    if (instance() == this)
        instance() = nullptr;
    QWidget::closeEvent(event);
}

frmEditWarning* frmEditWarning::Instance() {
    // A new editor has no parent, so it is a top-level window of its own.
    if (!instance())
        instance() = new frmEditWarning;
    return instance();
}

frmEditWarning* frmEditWarning::Existing() { return instance(); }

// Reuses the open editor if there is one, discarding whatever its fields held. The interface pick
// is left as it was.
frmEditWarning* frmEditWarning::AddAlert(std::shared_ptr<cViewAlerts> alerts) {
    frmEditWarning* editor = Instance();
    editor->m_alerts = std::move(alerts);
    editor->m_adding = true;
    editor->m_editedName.clear();
    editor->m_sql->clear();
    editor->m_name->clear();
    editor->m_enabled->setChecked(false);
    // Re-taken after filling, so the freshly filled fields count as unchanged.
    editor->m_opened = editor->shown();
    LWTypeLibrary::BringToFront(editor);
    return editor;
}

frmEditWarning* frmEditWarning::EditAlert(std::shared_ptr<cViewAlerts> alerts) {
    frmEditWarning* editor = Instance();
    // Current is read before alerts is moved from.
    const AlertDefinition alert = alerts->Current();
    editor->m_alerts = std::move(alerts);
    editor->m_adding = false;
    // The stored name being edited, kept apart from the Name field, which the user may change.
    editor->m_editedName = alert.Name;
    editor->m_sql->setPlainText(alert.CommandText);
    // findText gives -1 for an interface not in the list, leaving none picked.
    editor->m_interface->setCurrentIndex(editor->m_interface->findText(alert.Interface, Qt::MatchExactly));
    editor->m_name->setText(alert.Name);
    editor->m_enabled->setChecked(alert.Enabled);
    editor->m_opened = editor->shown();
    LWTypeLibrary::BringToFront(editor);
    return editor;
}

void frmEditWarning::onInterfacePicked(int index) {
    try {
        cTable table;
        // Replaces the SQL with a select of everything in the picked table's interface query: a
        // query Foo gives SELECT * FROM [Foo]. A load failure shows the error and leaves the SQL
        // untouched.
        table.LoadData(m_interface->itemText(index));
        m_sql->setPlainText(QStringLiteral("SELECT * FROM [") + table.InterfaceQuery + QStringLiteral("]"));
    } catch (const std::exception& e) {
        showError(e);
    }
}

AlertDefinition frmEditWarning::shown() const {
    AlertDefinition alert;
    // With no pick, Interface is empty rather than the combo's text.
    alert.Interface = m_interface->currentIndex() < 0 ? QString() : m_interface->currentText();
    alert.Name = m_name->text();
    alert.CommandText = m_sql->toPlainText();
    alert.Enabled = m_enabled->isChecked();
    return alert;
}

bool frmEditWarning::HoldsChanges() const { return shown() != m_opened; }

void frmEditWarning::onEscape() {
    // Yes submits as "Submit Changes" does, which closes the editor once the alert is stored and
    // otherwise shows why it is not; No drops the change.
    if (!HoldsChanges() || LWEditManager::AskToSaveBeforeGoingOn(this, [this] { return Submit(); })) {
        // A Yes answer whose Submit succeeded has closed the editor already, so close is called
        // only while it is still visible.
        if (isVisible())
            close();
    }
}

bool frmEditWarning::Submit() {
    try {
        // An editor opened through Instance alone has no alerts, so a fresh cViewAlerts receives
        // the submit.
        if (!m_alerts)
            m_alerts = std::make_shared<cViewAlerts>();
        // m_adding and m_editedName tell cViewAlerts whether this is a new alert or which stored
        // one the fields edit.
        m_alerts->Submit(shown(), m_adding, m_editedName);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    // Emitted before close, while the window still exists.
    emit submitted();
    close();
    return true;
}

} // namespace LWViewManager
