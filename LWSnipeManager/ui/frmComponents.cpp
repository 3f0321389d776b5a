/*
 * Lists the installed components in two read-only grids, core and plugin. From this window a
 * plugin can be removed or installed from a file, updates checked and the plugin site opened; the
 * About window that opens it is here too. The constructor builds the layout, wires the buttons,
 * then fills the grids through Form_Load from gSharers. A component goes in the core grid only
 * when its name matches one of IsCoreComponent's fixed names exactly. Remove is enabled only while
 * a named plugin row is current. Both windows delete themselves on close, and each ShowWindow call
 * opens a new window.
 */
#include "LWSnipeManager/ui/frmComponents.h"

#include "LWSnipeManager/cPlugin.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "LWTypeLibrary/ui/cCommonDialog.h"
#include "platform/Prompter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace LWSnipeManager {

namespace {

// Each grid starts with one empty row, which Form_Load removes once a component is listed. 2200 /
// 15 is integer division, so a 2200-twip column becomes 146 pixels.
QTableWidget* grid(const char* name, QWidget* parent) {
    auto* table = new QTableWidget(1, 2, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels({QStringLiteral("Component"), QStringLiteral("Version")});
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 2200 / 15);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A cell with no item reads as an empty string, so the empty starting row counts as no plugin.
QString cell(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Exact, case-sensitive match. Any other name, including a differently cased one, lands in the
// plugin grid.
bool frmComponents::IsCoreComponent(const QString& name) {
    static const QStringList core = {
        QStringLiteral("Edit Manager"),    QStringLiteral("View Manager"),           QStringLiteral("Parsing Engine"),
        QStringLiteral("Process Manager"), QStringLiteral("Core Interface Manager"), QStringLiteral("Application"),
        QStringLiteral("DataManager")};
    return core.contains(name);
}

// Qt::Window makes it a separate top-level window, though it is owned by parent.
frmComponents::frmComponents(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmComponents"));
    setWindowTitle(QStringLiteral("Installed Components"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 480);
    auto* layout = new QVBoxLayout(this);
    auto* coreFrame = new QGroupBox(QStringLiteral("Core Components"), this);
    msfCore = grid("msfCore", coreFrame);
    (new QVBoxLayout(coreFrame))->addWidget(msfCore);
    auto* pluginFrame = new QGroupBox(QStringLiteral("Plugin Components"), this);
    auto* pluginLayout = new QVBoxLayout(pluginFrame);
    msfPlugin = grid("msfPlugin", pluginFrame);
    cmdRemove = button("cmdRemove", "Remove Plugin", pluginFrame);
    cmdRemove->setEnabled(false);
    pluginLayout->addWidget(msfPlugin);
    pluginLayout->addWidget(cmdRemove, 0, Qt::AlignRight);
    // The core and plugin frames share the extra height 3 to 2.
    layout->addWidget(coreFrame, 3);
    layout->addWidget(pluginFrame, 2);
    auto* buttons = new QHBoxLayout;
    cmdAdd = button("cmdAdd", "Add New Component", this);
    cmdUpdate = button("cmdUpdate", "Check for Updates", this);
    cmdAvailable = button("cmdAvailable", "Available Components", this);
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdAvailable})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(msfPlugin, &QTableWidget::cellClicked, this, [this] { msfPlugin_Click(); });
    // Moving the current row with the keyboard updates Remove as well as a click does.
    connect(msfPlugin, &QTableWidget::currentCellChanged, this, [this] { msfPlugin_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdAvailable, &QPushButton::clicked, this, [this] { cmdAvailable_Click(); });
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Close);
    // Runs after the connections, so its clearing of the current cell already goes through
    // msfPlugin_Click.
    Form_Load();
}

frmComponents* frmComponents::ShowWindow(QWidget* owner) {
    auto* window = new frmComponents(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void frmComponents::Form_Load() {
    // Each component goes in directly below the header, so each grid lists them in
    // reverse share order.
    for (const auto& entry : gSharers.entries()) {
        const auto& component = entry.item;
        QTableWidget* table = IsCoreComponent(component->Name()) ? msfCore : msfPlugin;
        // Components A then B give rows [A, empty], then [B, A, empty]. Removing the last row
        // leaves [B, A], the reverse of share order.
        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(component->Name()));
        table->setItem(
            0, 1,
            new QTableWidgetItem(
                QStringLiteral("%1.%2.%3").arg(component->Major()).arg(component->Minor()).arg(component->Revision())));
    }
    // The grid's initial empty row goes once a component is listed.
    for (QTableWidget* table : {msfCore, msfPlugin})
        if (table->rowCount() > 1)
            table->removeRow(table->rowCount() - 1);
    // No row is current at the start, so Remove stays off until the user picks a plugin.
    msfPlugin->setCurrentCell(-1, -1);
    cmdRemove->setEnabled(false);
}

void frmComponents::msfPlugin_Click() {
    const int row = msfPlugin->currentRow();
    cmdRemove->setEnabled(row >= 0 && !cell(msfPlugin, row, 0).isEmpty());
}

// Checks for a current, named plugin row and asks for a Yes before anything is written. A No or a
// closed prompt leaves settings untouched.
void frmComponents::cmdRemove_Click() {
    const int row = msfPlugin->currentRow();
    if (row < 0)
        return;
    const QString name = cell(msfPlugin, row, 0);
    if (name.isEmpty())
        return;
    lw::Prompter& prompter = lw::Prompter::instance();
    if (prompter.message(QStringLiteral("Are you sure you want to delete the %1 plugin?").arg(name),
                         QStringLiteral("Remove Plugin"), lw::PromptButtons::YesNo,
                         lw::PromptIcon::Warning) != lw::PromptAnswer::Yes)
        return;
    // The removal is only recorded under Plugins/Remove here; nothing is deleted now.
    LWTypeLibrary::LWSetSetting(QStringLiteral("Plugins"), QStringLiteral("Remove"), name);
    prompter.message(QStringLiteral("Plugin has been marked for removal.  Lotwise will now restart."),
                     QStringLiteral("Component Assigned for Removal"), lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    // The relay postpones the restart while a snipe is inside its monitoring window.
    if (auto* linker = Context().Linker())
        linker->RestartRequested();
}

void frmComponents::cmdAvailable_Click() {
    if (auto* linker = Context().Linker())
        linker->Navigate(ProductSite() + QStringLiteral("/home/plugins/"));
}

void frmComponents::cmdUpdate_Click() {
    if (auto* linker = Context().Linker())
        linker->ExecuteProcess(QStringLiteral("CHECKUPDATES"));
}

void frmComponents::cmdAdd_Click() {
    LWTypeLibrary::cCommonDialog dialog;
    // The filter pairs a description and a pattern separated by "|", so only .lwx files are
    // offered.
    QString file, title = QStringLiteral("Open Component File"),
                  filter = QStringLiteral("LW Plugin File (*.lwx)|*.lwx");
    bool readOnly = false;
    long filterIndex = 1, flags = 0;
    dialog.VBGetOpenFileName(file, title, true, false, readOnly, false, filter, filterIndex, QString(), QString(),
                             QString(), flags);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    switch (cPlugin().Install(file)) {
    case cPlugin::Result::Installed:
        lw::Prompter::instance().message(QStringLiteral("The new PlugIn has been successfully prepared.  To finish "
                                                        "installing the component, you should restart Lotwise Summit."),
                                         QStringLiteral("Please Restart Now"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::None);
        break;
    case cPlugin::Result::Failed:
        lw::Prompter::instance().message(QStringLiteral("Error Installing Plugin"), ProgramTitle, lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        break;
    // When the install is declined, no message is shown.
    case cPlugin::Result::Declined:
        break;
    }
}

frmAbout::frmAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(ProgramTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picLogo"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(ProgramTitle, this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(name);
    auto* buttons = new QHBoxLayout;
    // Opens a new components window each time it is clicked.
    auto* versions = button("cmdVersions", "Component Versions", this);
    auto* close = button("Command1", "Close", this);
    buttons->addWidget(versions);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    LWTypeLibrary::UseDialogKeys(this, close);
    // The components window is owned by the About window's parent, not the About window itself. It
    // stays open after About closes and deletes itself.
    connect(versions, &QPushButton::clicked, this, [this] { frmComponents::ShowWindow(parentWidget()); });
    // The sound plays when the window is built, before it is shown, and only if a linker exists.
    if (auto* linker = Context().Linker())
        linker->PlaySound(QStringLiteral("pop.wav"));
}

frmAbout* frmAbout::ShowWindow(QWidget* owner) {
    auto* window = new frmAbout(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace LWSnipeManager
