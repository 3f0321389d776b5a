#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedLayout;

namespace LWSnipeManager {

class ColourSwatch;

// What the General Settings page asks of the rest of the program; the program fills these
// in once its main window and editors exist. An action left empty is not offered.
struct GeneralSettingsActions {
    // The main window applies the status window's colours and font again.
    std::function<void()> refreshStatusWindow;
    // Opens the account editor on a new account, without blocking; `closed` runs when the
    // editor has let go of its records (it closed), so the page can count the accounts again.
    std::function<void(std::function<void()> closed)> createAccount;
};
GeneralSettingsActions& generalSettingsActions();

// The page "General Settings": the status window's colours and font, sounds, alert pop-ups,
// how often updates are looked for, and how many accounts the database holds.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);
    // Fills the controls from the settings.
    void LoadSettings();
    // Stores the colours, check boxes and update choice, then has the status window redrawn.
    void Save();
    // Brings the accounts text that fits the number of accounts to the front.
    void RefreshAccounts();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void chooseColour(ColourSwatch* swatch);
    void chooseFont();

    QRadioButton* optUpdateEvery = nullptr;
    QRadioButton* optUpdateDaily = nullptr;
    QRadioButton* optUpdateWeekly = nullptr;
    QRadioButton* optUpdateNone = nullptr;
    QCheckBox* chkSounds = nullptr;
    QCheckBox* chkCheckAlerts = nullptr;
    QPushButton* cmdCreateUser = nullptr;
    QStackedLayout* m_accounts = nullptr;
    QLabel* lblNoAccts = nullptr;
    QLabel* lblOneAcct = nullptr;
    QLabel* lblManyAccts = nullptr;
    QPushButton* cmdStatusFont = nullptr;
    ColourSwatch* picStatusForeColor = nullptr;
    ColourSwatch* picStatusBackColor = nullptr;
};

} // namespace LWSnipeManager
