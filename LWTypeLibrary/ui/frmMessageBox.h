#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace LWTypeLibrary {

// A notice with one "OK" button that stays above other windows and does not block: each
// window lives until its "OK" is clicked, then frees itself.
class frmMessageBox : public QWidget {
    Q_OBJECT
public:
    frmMessageBox();

    // Fills and shows the window modeless; `Buttons` is accepted and not used.
    void ShowMessage(const QString& Prompt, int Buttons, const QString& Title);

private:
    QFrame* Frame1;
    QLabel* lblMessage;
    QPushButton* cmdSubmit;
};

} // namespace LWTypeLibrary
