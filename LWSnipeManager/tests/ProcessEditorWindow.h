#pragma once

// "Edit Process" opened on the first process of the running program's scheduler, as a double
// click in its process tree opens it; null where the program has no process. Header-only.
#include "ProgramRun.h"

#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmProcessEdit.h"

#include <QWidget>

namespace LWSnipeManager::test {

inline QWidget* OpenProcessEditor() {
    auto* control = MainWindow()->findChild<LWProcessManager::ProcessManager*>();
    if (!control || control->core()->Details().Count() == 0)
        return nullptr;
    auto* core = control->core();
    LWProcessManager::frmProcessEdit::EditProcess(core->Details().KeyAt(0), core->AllProcesses(), core->Details());
    return LWProcessManager::frmProcessEdit::instance();
}

} // namespace LWSnipeManager::test
