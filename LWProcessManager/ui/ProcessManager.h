#pragma once

#include "LWProcessManager/ProcessManagerCore.h"

#include <QWidget>

class QFrame;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace LWProcessManager {

// The scheduler control the main window hosts: the tree of timed processes by subject with
// its toolbar and right-click menu, and the status strip that tells (and, clicked,
// switches) whether automatic execution runs. It only shows a scheduler that runs without
// it: the core is the program's, and outlives the control.
class ProcessManager : public QWidget {
    Q_OBJECT
public:
    explicit ProcessManager(ProcessManagerCore& core, QWidget* parent = nullptr);
    ~ProcessManager() override;

    ProcessManagerCore* core() { return &m_core; }

    // Shows the tree of the core's processes and answers the right-click menu's commands.
    void ShowProcesses();

    void LoadProcessTree();

    // The commands of the toolbar and the menu, on the selected process.
    void Run();
    void Edit();
    void StopAll();
    void ShowAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString selectedProcessKey() const;
    void addProcessNode(const LWTypeLibrary::IProcessPtr& process, bool enabled);
    void showProcessMenu(const QPoint& pos);
    void onDoubleClick(QTreeWidgetItem* item);
    void showRunning(bool running);

    ProcessManagerCore& m_core;
    QFrame* fraTreeView;
    QToolBar* tb;
    QTreeWidget* tvwProcesses;
    QFrame* picstatus;
    QLabel* lblStatus;
    QLabel* imgstatus;
};

} // namespace LWProcessManager
