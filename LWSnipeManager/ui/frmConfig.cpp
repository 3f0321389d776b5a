/*
 * The General Settings page: the constructor builds the controls, LoadSettings fills them from the
 * stored settings, and Save writes them back and then asks the main window, through the shared
 * GeneralSettingsActions, to redraw the status window. Colour swatches only change their own
 * value, which reaches the settings on Save, while the font chooser writes the font settings at
 * once. The accounts text is chosen again whenever the page is shown, regains activation, or the
 * account editor it opened closes.
 */
#include "LWSnipeManager/ui/frmConfig.h"

#include "LWSnipeManager/GeneralSettings.h"
#include "LWSnipeManager/SettingKeys.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/VbColor.h"
#include "LWTypeLibrary/ui/cCommonDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace LWSnipeManager {

// A function-local static: one instance for the whole program, built on the first call, with both
// actions empty until the program assigns them.
GeneralSettingsActions& generalSettingsActions() {
    static GeneralSettingsActions actions;
    return actions;
}

// A colour sample the user clicks to choose another colour. Its colour, as the settings
// hold it (0x00BBGGRR), is also its property "Color".
class ColourSwatch : public QFrame {
public:
    // onClick runs with this swatch on each left-button press, so one handler can serve several
    // swatches.
    ColourSwatch(const char* name, QWidget* parent, std::function<void(ColourSwatch*)> onClick)
        : QFrame(parent), m_onClick(std::move(onClick)) {
        setObjectName(QString::fromLatin1(name));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setFixedSize(48, 20);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }
    long Color() const { return m_color; }
    void SetColor(long colour) {
        m_color = colour;
        // The property mirrors m_color so the value can also be read by name.
        setProperty("Color", static_cast<qlonglong>(colour));
        QPalette p = palette();
        // VbColor turns the settings value into the colour painted as the swatch's background.
        p.setColor(QPalette::Window, VbColor(static_cast<quint32>(colour), p));
        setPalette(p);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick(this);
    }

private:
    std::function<void(ColourSwatch*)> m_onClick;
    long m_color = 0;
};

namespace {

QLabel* accountsText(const char* name, const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// The number is cut to an integer and only its low 32 bits are kept as a signed value, so 255
// stays 255 while 4294967295 reads back as -1.
long colourSetting(const SettingKey& key) {
    return static_cast<long>(static_cast<qint32>(static_cast<qint64>(ReadNumberSetting(key))));
}

} // namespace

frmConfig::frmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    auto* layout = new QVBoxLayout(this);

    auto* update = new QGroupBox(QStringLiteral("Auto Update Process"), this);
    auto* updateLayout = new QVBoxLayout(update);
    // All four radio buttons share one group box as parent, so checking one unchecks the others.
    const auto option = [&](const char* name, const char* text) {
        auto* button = new QRadioButton(QString::fromLatin1(text), update);
        button->setObjectName(QString::fromLatin1(name));
        updateLayout->addWidget(button);
        return button;
    };
    optUpdateEvery = option("optUpdateEvery", "Check for Updates on Every Program Startup");
    optUpdateDaily = option("optUpdateDaily", "Check for Updates Once a Day");
    optUpdateWeekly = option("optUpdateWeekly", "Check for Updates Once a Week");
    optUpdateNone = option("optUpdateNone", "Do Not Automatically Check for Updates");
    layout->addWidget(update);

    auto* checks = new QGroupBox(this);
    auto* checksLayout = new QVBoxLayout(checks);
    chkSounds = new QCheckBox(QStringLiteral("Enable Sounds"), checks);
    chkSounds->setObjectName(QStringLiteral("chkSounds"));
    chkCheckAlerts = new QCheckBox(QStringLiteral("Pop-Up Triggered Alerts"), checks);
    chkCheckAlerts->setObjectName(QStringLiteral("chkCheckAlerts"));
    checksLayout->addWidget(chkSounds);
    checksLayout->addWidget(chkCheckAlerts);
    layout->addWidget(checks);

    auto* accounts = new QGroupBox(this);
    auto* accountsLayout = new QHBoxLayout(accounts);
    cmdCreateUser = new QPushButton(QStringLiteral("Create New Account"), accounts);
    cmdCreateUser->setObjectName(QStringLiteral("cmdCreateUser"));
    auto* texts = new QWidget(accounts);
    // The stack shows one label at a time; RefreshAccounts picks it with setCurrentWidget, so the
    // order of the labels does not matter to it.
    m_accounts = new QStackedLayout(texts);
    lblNoAccts = accountsText("lblNoAccts",
                              "You currently have no user accounts in the database.  To use most of the processes and "
                              "functions of this program, you should create at least one account.",
                              texts);
    lblOneAcct = accountsText("lblOneAcct",
                              "There is currently one user account in the database.  Although you can add more, just "
                              "using one account is recommended.",
                              texts);
    lblManyAccts =
        accountsText("lblManyAccts",
                     "There is more than one user account in the database.  This is permitted, but not "
                     "recommended as it can be confusing to users and creates delays when logging in to eBay.",
                     texts);
    // The first label added, "no accounts", is the one shown until a count succeeds.
    for (QLabel* label : {lblNoAccts, lblOneAcct, lblManyAccts})
        m_accounts->addWidget(label);
    accountsLayout->addWidget(cmdCreateUser);
    accountsLayout->addWidget(texts, 1);
    layout->addWidget(accounts);

    auto* status = new QGroupBox(QStringLiteral("Status Window"), this);
    auto* statusLayout = new QGridLayout(status);
    cmdStatusFont = new QPushButton(QStringLiteral("Font.."), status);
    cmdStatusFont->setObjectName(QStringLiteral("cmdStatusFont"));
    // Both swatches share this handler; it receives whichever swatch was clicked.
    const auto pick = [this](ColourSwatch* swatch) { chooseColour(swatch); };
    picStatusForeColor = new ColourSwatch("picStatusForeColor", status, pick);
    picStatusBackColor = new ColourSwatch("picStatusBackColor", status, pick);
    statusLayout->addWidget(cmdStatusFont, 0, 0, 2, 1);
    statusLayout->addWidget(picStatusForeColor, 0, 1);
    statusLayout->addWidget(new QLabel(QStringLiteral("Foreground Text Color"), status), 0, 2);
    statusLayout->addWidget(picStatusBackColor, 1, 1);
    statusLayout->addWidget(new QLabel(QStringLiteral("Background Color"), status), 1, 2);
    statusLayout->setColumnStretch(2, 1);
    layout->addWidget(status);
    layout->addStretch(1);

    connect(cmdStatusFont, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(cmdCreateUser, &QPushButton::clicked, this, [this] {
        // The settings window may stay the active window meanwhile: the page counts again
        // when the editor closes, not only when the user comes back to it.
        if (generalSettingsActions().createAccount)
            generalSettingsActions().createAccount([page = QPointer<frmConfig>(this)] {
                // QPointer becomes null if the page is deleted before the editor closes, so the
                // callback then does nothing.
                if (page)
                    page->RefreshAccounts();
            });
    });
}

void frmConfig::LoadSettings() {
    picStatusBackColor->SetColor(colourSetting(Settings::StatusBackColor));
    picStatusForeColor->SetColor(colourSetting(Settings::StatusForeColor));
    chkCheckAlerts->setChecked(ReadBooleanSetting(Settings::AlertCheckerExecute));
    chkSounds->setChecked(ReadBooleanSetting(Settings::Sounds));
    // The order here must match the order of the four settings passed to SelectedUpdateOption,
    // whose result indexes this array.
    QRadioButton* options[4] = {optUpdateEvery, optUpdateDaily, optUpdateWeekly, optUpdateNone};
    const int selected =
        SelectedUpdateOption({ReadBooleanSetting(Settings::UpdateOnStart), ReadBooleanSetting(Settings::UpdateDaily),
                              ReadBooleanSetting(Settings::UpdateWeekly), ReadBooleanSetting(Settings::UpdateNone)});
    // With no option selected, no radio button is checked, and a later Save writes all four update
    // settings as false.
    if (selected >= 0)
        options[selected]->setChecked(true);
    // Without a createAccount action the button stays disabled.
    cmdCreateUser->setEnabled(static_cast<bool>(generalSettingsActions().createAccount));
    RefreshAccounts();
}

void frmConfig::Save() {
    // The colour is written as the decimal text of the signed value, the form colourSetting reads
    // back.
    WriteSetting(Settings::StatusBackColor, QString::number(picStatusBackColor->Color()));
    WriteSetting(Settings::StatusForeColor, QString::number(picStatusForeColor->Color()));
    // Only a fully checked box is stored as true.
    WriteBooleanSetting(Settings::AlertCheckerExecute, chkCheckAlerts->checkState() == Qt::Checked);
    WriteBooleanSetting(Settings::UpdateOnStart, optUpdateEvery->isChecked());
    WriteBooleanSetting(Settings::UpdateDaily, optUpdateDaily->isChecked());
    WriteBooleanSetting(Settings::UpdateWeekly, optUpdateWeekly->isChecked());
    WriteBooleanSetting(Settings::UpdateNone, optUpdateNone->isChecked());
    WriteBooleanSetting(Settings::Sounds, chkSounds->checkState() == Qt::Checked);
    // With no action set, the settings are still stored but the status window is not redrawn.
    if (generalSettingsActions().refreshStatusWindow)
        generalSettingsActions().refreshStatusWindow();
}

void frmConfig::RefreshAccounts() {
    // Without a database there is nothing to count; the text stays as it was.
    const LWTypeLibrary::ConnectionPtr connection = Context().Connection();
    if (!connection)
        return;
    try {
        // A failing count is swallowed and leaves the current text. A count of 0 shows the "no
        // accounts" text, 1 shows the "one account" text, and 2 or more shows the "many accounts"
        // text.
        const int accounts = CountAccounts(*connection);
        m_accounts->setCurrentWidget(accounts == 0 ? lblNoAccts : accounts == 1 ? lblOneAcct : lblManyAccts);
    } catch (const std::exception&) {
    }
}

void frmConfig::changeEvent(QEvent* event) {
    // The user may come back from the account editor: count again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshAccounts();
    QWidget::changeEvent(event);
}

void frmConfig::showEvent(QShowEvent* event) {
    // The count runs on every show, so it fits the database as it is at that moment.
    RefreshAccounts();
    QWidget::showEvent(event);
}

void frmConfig::chooseColour(ColourSwatch* swatch) {
    LWTypeLibrary::cCommonDialog dialog;
    long colour = 0;
    // A cancelled chooser, or one that returns -1, leaves the swatch unchanged. A new colour only
    // reaches the settings on Save.
    if (dialog.VBChooseColor(colour, true, false, false) && colour != -1)
        swatch->SetColor(colour);
}

void frmConfig::chooseFont() {
    QFont font;
    font.setBold(ReadBooleanSetting(Settings::StatusFontBold));
    font.setItalic(ReadBooleanSetting(Settings::StatusFontItalic));
    font.setUnderline(ReadBooleanSetting(Settings::StatusFontUnderline));
    font.setStrikeOut(ReadBooleanSetting(Settings::StatusFontStrikethrough));
    font.setFamily(ReadSetting(Settings::StatusFontName));
    // Rounding is half-to-even, so 8.5 becomes 8 and 9.5 becomes 10. A size below 1 or above
    // 32767, such as an unset 0, falls back to 8.
    long long size = RoundHalfEven(ReadNumberSetting(Settings::StatusFontSize));
    if (size < 1 || size > 32767)
        size = 8;
    font.setPointSize(static_cast<int>(size));

    // The chooser shows underline and strike-out: what the user sets there is kept (the
    // effects flag), not only bold, italic, face and size.
    constexpr long ChooseFontEffects = 0x100;
    LWTypeLibrary::cCommonDialog dialog;
    long printer = -1, colour = 0, flags = ChooseFontEffects;
    // The chooser edits font in place; flags starts with only the effects bit set.
    dialog.VBChooseFont(font, printer, colour, 0, 0, flags);
    // Written whether or not the user confirmed: a cancelled chooser writes the values back.
    WriteBooleanSetting(Settings::StatusFontBold, font.bold());
    WriteBooleanSetting(Settings::StatusFontItalic, font.italic());
    WriteBooleanSetting(Settings::StatusFontUnderline, font.underline());
    WriteBooleanSetting(Settings::StatusFontStrikethrough, font.strikeOut());
    WriteSetting(Settings::StatusFontName, font.family());
    // The size is stored from the fractional point size through FontSizeText, so a size the
    // chooser keeps as fractional is not cut here.
    WriteSetting(Settings::StatusFontSize, FontSizeText(font.pointSizeF()));
}

} // namespace LWSnipeManager
