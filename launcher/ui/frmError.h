#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace lwlaunch {

class mMain;

// "Error Alert": shown when the main program's last start failed; offers to roll back the
// last installation when BACKUP/ holds its records.
class frmError : public QDialog {
    Q_OBJECT
public:
    explicit frmError(mMain& launcher, QWidget* parent = nullptr);

private:
    void cmdRollBack_Click();

    mMain& m_launcher;
    QLabel* Label1;
    QLabel* Label3;
    QFrame* FraRollBack;
    QLabel* Label2;
    QPushButton* cmdRollBack;
    QPushButton* cmdOK;
};

} // namespace lwlaunch
