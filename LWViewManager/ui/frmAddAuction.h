#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace LWViewManager {

// "Add New Watch Auction": adds a watched auction by its item number, fetched from the
// auction site ("Automatic") or typed into the watched-auction editor ("Manual"). Modeless;
// it closes itself after either. An item number that is not digits only is refused and the
// dialog stays open.
class frmAddAuction : public QDialog {
    Q_OBJECT
public:
    explicit frmAddAuction(QWidget* owner = nullptr);

    // The buttons' commands.
    void cmdAutomatic_Click();
    void cmdManual_Click();

private:
    // The item number typed, as the item columns hold it; empty (and the user told) when it
    // is no item number.
    QString checkedAuction();

    QLineEdit* m_txtAuction;
};

} // namespace LWViewManager
