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
// switches) whether automatic execution runs. The scheduling itself is its core's.
class ProcessManager : public QWidget, public LWTypeLibrary::IProcessManager {
    Q_OBJECT
public:
    explicit ProcessManager(QWidget* parent = nullptr);
    ~ProcessManager() override;

    ProcessManagerCore* core() { return m_core; }

    void Add(LWTypeLibrary::IProcessPtr process) override { m_core->Add(std::move(process)); }
    void Remove(const QString& key) override;
    void Cancel() override { m_core->Cancel(); }
    void Execute(const QString& key) override { m_core->Execute(key); }
    void ProcessComplete(const QString& key) override { m_core->ProcessComplete(key); }

    // Starts the scheduler once every process has been added, and shows the tree.
    void RefreshRecords();
    // Automatic execution runs (true) or is paused.
    bool Enabled() const { return m_core->Enabled(); }
    void SetEnabled(bool on) { m_core->SetRunning(on); }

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

    ProcessManagerCore* m_core;
    QFrame* fraTreeView;
    QToolBar* tb;
    QTreeWidget* tvwProcesses;
    QFrame* picstatus;
    QLabel* lblStatus;
    QLabel* imgstatus;
};

} // namespace LWProcessManager
