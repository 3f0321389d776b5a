#pragma once

#include "LWProcessManager/ProcessManagerCore.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

#include "platform/Clock.h"

namespace LWProcessManager {

// The window "Edit Process": whether the timer may run one timed process, its interval in
// whole minutes and its child, working on the scheduler's own timing record. "Submit"
// saves the record and has the scheduler control rebuild its tree. Not modal; there is one
// such window, which a new EditProcess fills anew.
class frmProcessEdit : public QWidget {
    Q_OBJECT
public:
    static void EditProcess(const QString& key, const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& allProcesses,
                            const LWTypeLibrary::Collection<cProcessDetail>& details);
    // The open window, or null.
    static frmProcessEdit* instance();

    void Submit();

private:
    frmProcessEdit();
    void fill(const QString& key);
    void fillChildList(const QString& key);
    void showInterval(int minutes);
    void showSecondsLeft();

    QString m_key;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> m_all;
    LWTypeLibrary::Collection<cProcessDetail> m_details;
    std::unique_ptr<lw::Timer> tmrDisplay;

    QLabel* lblName;
    QLabel* lblDescription;
    QCheckBox* chkEnabled;
    QGroupBox* fraTimer;
    QSlider* sldTimer;
    QComboBox* cboChildren;
    QLabel* lblLastExecuted;
    QLabel* lblSecsLeft;
    QPushButton* cmdSubmit;
};

} // namespace LWProcessManager
