/*
 * This widget shows the scheduler's processes as a tree grouped by subject, with a toolbar, a
 * context menu and a status strip. It only reflects and commands the ProcessManagerCore it holds
 * by reference. The tree is built from the core's detail entries joined with its process list, and
 * ShowProcesses must be called to fill it and wire the popup menu's events. Commands from the
 * toolbar, the menu and double-clicks all act on the selected process key. The strip toggles the
 * scheduler when clicked. The ShowDisabled and DoubleClick settings choose what is listed and what
 * a double-click does.
 */
#include "LWProcessManager/ui/ProcessManager.h"

#include "LWProcessManager/Library.h"
#include "LWProcessManager/ui/Pictures.h"
#include "LWProcessManager/ui/cProcessPopUpEvents.h"
#include "LWProcessManager/ui/frmPopup.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>

namespace LWProcessManager {

namespace {
// Folder items store this prefix plus the subject as their key. selectedProcessKey and
// addProcessNode use it to tell folders from processes.
const QString FolderPrefix = QStringLiteral("SUB:");
constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
} // namespace

ProcessManager::ProcessManager(ProcessManagerCore& core, QWidget* parent) : QWidget(parent), m_core(core) {
    setObjectName(QStringLiteral("ProcessManager"));
    fraTreeView = new QFrame(this);
    fraTreeView->setObjectName(QStringLiteral("fraTreeView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(fraTreeView);
    auto* layout = new QVBoxLayout(fraTreeView);
    layout->setContentsMargins(7, 13, 7, 7);
    layout->setSpacing(0);

    tb = new QToolBar(fraTreeView);
    tb->setObjectName(QStringLiteral("tb"));
    // Each toolbar action gets an object name, its tooltip and a member command to run when
    // triggered.
    auto button = [this](const char* key, const QString& tip, const QString& picture,
                         void (ProcessManager::*command)()) {
        QAction* a = tb->addAction(Picture(picture), tip);
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, command);
    };
    button("execute", QStringLiteral("Execute Selected Process"), QStringLiteral("processbutt"), &ProcessManager::Run);
    button("edit", QStringLiteral("Edit Selected Process"), QStringLiteral("edit"), &ProcessManager::Edit);
    button("stop", QStringLiteral("Emergency STOP! (Terminate Running Process)"), QStringLiteral("stop"),
           &ProcessManager::StopAll);
    layout->addWidget(tb);

    tvwProcesses = new QTreeWidget(fraTreeView);
    tvwProcesses->setObjectName(QStringLiteral("tvwProcesses"));
    tvwProcesses->setHeaderHidden(true);
    tvwProcesses->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvwProcesses, &QTreeWidget::customContextMenuRequested, this, &ProcessManager::showProcessMenu);
    connect(tvwProcesses, &QTreeWidget::itemDoubleClicked, this, &ProcessManager::onDoubleClick);
    layout->addWidget(tvwProcesses, 1);

    picstatus = new QFrame(fraTreeView);
    picstatus->setObjectName(QStringLiteral("picstatus"));
    picstatus->setFixedHeight(20);
    auto* strip = new QHBoxLayout(picstatus);
    strip->setContentsMargins(2, 0, 2, 0);
    imgstatus = new QLabel(picstatus);
    imgstatus->setObjectName(QStringLiteral("imgstatus"));
    lblStatus = new QLabel(picstatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    strip->addWidget(imgstatus);
    strip->addWidget(lblStatus, 1);
    layout->addWidget(picstatus);
    // The same filter watches the strip and both labels, so a click anywhere on the strip toggles
    // the scheduler.
    for (QWidget* w :
         {static_cast<QWidget*>(picstatus), static_cast<QWidget*>(lblStatus), static_cast<QWidget*>(imgstatus)})
        w->installEventFilter(this);

    connect(&m_core, &ProcessManagerCore::statusChanged, lblStatus, &QLabel::setText);
    connect(&m_core, &ProcessManagerCore::runningChanged, this, &ProcessManager::showRunning);
    connect(&m_core, &ProcessManagerCore::processRemoved, this, [this](const QString& key) {
        // The wildcard "*" with recursive matching lists every item, folders included. Keys
        // compare without case, and a folder left empty stays in the tree.
        for (QTreeWidgetItem* item :
             tvwProcesses->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (item->data(0, KeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
                delete item;
    });
    // A control made for a scheduler that already runs shows its state at once.
    if (!m_core.StatusText().isEmpty()) {
        // showRunning is called too, because no runningChanged signal came before this control
        // existed.
        lblStatus->setText(m_core.StatusText());
        showRunning(m_core.Enabled());
    }
}

// The shared popup form is unloaded with the control.
ProcessManager::~ProcessManager() { frmPopup::Unload(); }

void ProcessManager::ShowProcesses() {
    cProcessPopUpEvents* events = frmPopup::MenuEvents();
    // A second call must not answer each command twice.
    disconnect(events, nullptr, this, nullptr);
    connect(events, &cProcessPopUpEvents::run, this, &ProcessManager::Run);
    connect(events, &cProcessPopUpEvents::edit, this, &ProcessManager::Edit);
    connect(events, &cProcessPopUpEvents::stopAll, this, &ProcessManager::StopAll);
    connect(events, &cProcessPopUpEvents::showAll, this, &ProcessManager::ShowAll);
    // Any edit saved through the popup rebuilds the whole tree.
    connect(events, &cProcessPopUpEvents::processUpdated, this, [this](const QString&) { LoadProcessTree(); });
    LoadProcessTree();
}

void ProcessManager::showRunning(bool running) {
    // The icon is sized to the label's font height, so it matches the strip's text.
    const int size = imgstatus->fontMetrics().height();
    imgstatus->setPixmap(Picture(running ? QStringLiteral("running") : QStringLiteral("paused")).pixmap(size, size));
    // The property records by key which picture is shown, which the pixmap itself does not reveal.
    imgstatus->setProperty("picture", running ? QStringLiteral("running") : QStringLiteral("paused"));
}

bool ProcessManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == picstatus || watched == lblStatus || watched == imgstatus)) {
        // The press is consumed so the labels never see it. Every other event goes to the default
        // handling.
        m_core.SetRunning(!m_core.Enabled());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProcessManager::LoadProcessTree() {
    // The tree is rebuilt from scratch in the order of the detail entries. Entries with no
    // matching process are skipped, and ShowDisabled is treated as true when it is unset.
    tvwProcesses->clear();
    const bool showDisabled =
        SettingIsTrue(ProcessSetting(QStringLiteral("ShowDisabled"), QStringLiteral("True")), true);
    for (const auto& entry : m_core.Details().entries()) {
        const LWTypeLibrary::IProcessPtr process = m_core.AllProcesses().Item(entry.key);
        if (!process)
            continue;
        if (entry.item->Enabled)
            addProcessNode(process, true);
        else if (showDisabled)
            addProcessNode(process, false);
    }
}

void ProcessManager::addProcessNode(const LWTypeLibrary::IProcessPtr& process, bool enabled) {
    const QString subject = process->Subject();
    QTreeWidgetItem* folder = nullptr;
    // This is a linear search of the top-level items for the subject's folder. A folder is created
    // only the first time its subject is seen, and is expanded on every add.
    for (int i = 0; i < tvwProcesses->topLevelItemCount() && !folder; ++i)
        if (tvwProcesses->topLevelItem(i)->data(0, KeyRole).toString() == FolderPrefix + subject)
            folder = tvwProcesses->topLevelItem(i);
    if (!folder) {
        folder = new QTreeWidgetItem(tvwProcesses, QStringList{subject});
        folder->setData(0, KeyRole, FolderPrefix + subject);
        folder->setData(0, PictureRole, QStringLiteral("folder"));
        folder->setIcon(0, Picture(QStringLiteral("folder")));
    }
    folder->setExpanded(true);
    const QString picture = enabled ? QStringLiteral("process") : QStringLiteral("disabled");
    // The node's text is the process name, while its key sits in KeyRole for lookups.
    auto* node = new QTreeWidgetItem(folder, QStringList{process->Name()});
    node->setData(0, KeyRole, process->Key());
    node->setData(0, PictureRole, picture);
    node->setIcon(0, Picture(picture));
}

QString ProcessManager::selectedProcessKey() const {
    const QTreeWidgetItem* item = tvwProcesses->currentItem();
    // The current item can stay set after the selection is cleared, so an unselected current item
    // counts as no selection. Folders also yield an empty key.
    if (!item || !item->isSelected())
        return QString();
    const QString key = item->data(0, KeyRole).toString();
    return key.startsWith(FolderPrefix) ? QString() : key;
}

void ProcessManager::showProcessMenu(const QPoint& pos) {
    frmPopup* popup = frmPopup::instance();
    // Run and Edit need a selected process, while Stop stays available at any time. The "view all"
    // check mirrors the ShowDisabled setting.
    const bool onProcess = !selectedProcessKey().isEmpty();
    popup->mnuProcessRun->setEnabled(onProcess);
    popup->mnuProcessEdit->setEnabled(onProcess);
    popup->mnuProcessStop->setEnabled(true);
    popup->mnuViewAllProcesses->setChecked(
        SettingIsTrue(ProcessSetting(QStringLiteral("ShowDisabled"), QStringLiteral("True")), true));
    popup->mnuProcess->popup(tvwProcesses->viewport()->mapToGlobal(pos));
}

void ProcessManager::Run() {
    const QString key = selectedProcessKey();
    if (key.isEmpty())
        return;
    const DetailPtr detail = m_core.Details().Item(key);
    // A key with no detail runs without asking. Only a detail known to be disabled needs a Yes
    // from the prompt.
    if (detail && !detail->Enabled) {
        const lw::PromptAnswer answer = lw::Prompter::instance().message(
            QStringLiteral("This process is disabled.  Are you sure you want to execute it anyway?"),
            QStringLiteral("Execute Disabled Process"), lw::PromptButtons::YesNo, lw::PromptIcon::Warning);
        if (answer != lw::PromptAnswer::Yes)
            return;
    }
    m_core.QueueProcess(key);
    // The tick sound plays only when a linker exists; the queueing does not depend on it.
    if (LWTypeLibrary::cLinker* linker = Linker())
        linker->PlaySound(QStringLiteral("tick.wav"));
}

void ProcessManager::Edit() {
    const QString key = selectedProcessKey();
    // The editor opens only for a key that has a detail record.
    if (!key.isEmpty() && m_core.Details().Contains(key))
        frmProcessEdit::EditProcess(key, m_core.AllProcesses(), m_core.Details());
}

void ProcessManager::StopAll() {
    // The stop cancels the core's work and, through the linker when one exists, downloads too.
    m_core.Cancel();
    if (LWTypeLibrary::cLinker* linker = Linker())
        linker->CancelDownloadRequested();
}

void ProcessManager::ShowAll() {
    // The stored value is flipped. Since an unset value reads as true, the first toggle stores
    // "False".
    const bool shown = SettingIsTrue(ProcessSetting(QStringLiteral("ShowDisabled"), QStringLiteral("True")), true);
    SetProcessSetting(QStringLiteral("ShowDisabled"), shown ? QStringLiteral("False") : QStringLiteral("True"));
    LoadProcessTree();
}

void ProcessManager::onDoubleClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The key comes from the selection, not from the item passed in, so double-clicking a folder
    // does nothing.
    const QString key = selectedProcessKey();
    if (key.isEmpty())
        return;
    // A DoubleClick setting of 0, or no setting, opens the editor. Any other leading number, such
    // as "1", executes the process through the linker, or through the core when there is no
    // linker.
    if (LeadingWholeNumber(ProcessSetting(QStringLiteral("DoubleClick"), QStringLiteral("0")), 0) == 0) {
        Edit();
    } else if (LWTypeLibrary::cLinker* linker = Linker()) {
        linker->ExecuteProcess(key);
    } else {
        m_core.Execute(key);
    }
}

} // namespace LWProcessManager
