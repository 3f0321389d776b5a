/*
 * Builds a settings page of three on/off switches in section "ProcessManager" and moves their
 * state between check boxes and the stored settings. Each row of kSwitches gives a switch's object
 * name, setting key, default text and caption. The constructor makes one check box per row in a
 * framed column, and LoadSettings and Save walk the same rows by index, so row order ties each row
 * to its button field. Save writes every key, including ones never changed.
 */
#include "LWParseEngine/ui/frmConfig.h"

#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace LWParseEngine {
namespace {

const QString kSection = QStringLiteral("ProcessManager");

struct Switch {
    const char* name;
    const char* key;
    const char* fallback;
    const char* caption;
};
// Row order is the index used by all three methods: row 0 is m_autoDial, 1 is m_alwaysConnected, 2
// is m_errReports, so a never-saved page shows on, off, on.
const Switch kSwitches[] = {
    {"chkAutoDial", "AutoConnect", "True", "Automatically connect to internet when internet data is requested."},
    {"chkAlwaysConnected", "AlwaysConnected", "False", "Always assume internet is connected."},
    {"chkErrReports", "ErrReporting", "True", "Save Error data to output file"},
};

} // namespace

frmConfig::frmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* boxes = new QVBoxLayout(frame);
    QAbstractButton* made[3] = {};
    // The bound 3 must stay equal to the number of rows in kSwitches and of button fields.
    for (int i = 0; i < 3; ++i) {
        // A plain check box: a toggled push button's pressed look hardly tells on from off on
        // this desktop's styles, a tick does.
        auto* b = new QCheckBox(QString::fromLatin1(kSwitches[i].caption), frame);
        // The object name is how the page's tests find each box with findChild.
        b->setObjectName(QString::fromLatin1(kSwitches[i].name));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        boxes->addWidget(b);
        made[i] = b;
    }
    m_autoDial = made[0];
    m_alwaysConnected = made[1];
    m_errReports = made[2];
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // The stretch keeps the frame at the top of a taller page.
    layout->addStretch();
}

// Nothing is cached: each call reads the store again, with the row's default used only for a key
// never written.
void frmConfig::LoadSettings() {
    QAbstractButton* buttons[] = {m_autoDial, m_alwaysConnected, m_errReports};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(mMain::SettingIsTrue(kSection, QString::fromLatin1(kSwitches[i].key),
                                                    QString::fromLatin1(kSwitches[i].fallback)));
}

// After the first Save every key is stored, so later loads no longer fall back on the defaults.
void frmConfig::Save() {
    const QAbstractButton* buttons[] = {m_autoDial, m_alwaysConnected, m_errReports};
    for (int i = 0; i < 3; ++i)
        LWTypeLibrary::LWSetSetting(kSection, QString::fromLatin1(kSwitches[i].key),
                                    buttons[i]->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace LWParseEngine
