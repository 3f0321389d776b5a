/*
 * Builds the settings widget: a group box whose title states the warning minutes, a slider inside
 * it from 0 to mMain::MaxWarningMinutes, and the auto-connect check box. LoadSettings fills the
 * controls from mMain::WarningMinutes and the AutoConnect setting. Save writes both back as text.
 * The slider's valueChanged signal rewrites the title, so after construction the title follows
 * every change of the slider.
 */
#include "LWProcesses/ui/frmConfigurations.h"

#include "LWProcesses/mMain.h"
#include "LWProcesses/SettingKeys.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>
#include <QVBoxLayout>

namespace LWProcesses {

namespace {

// With 12 this gives "Monitor network connection 12 minutes before time to send snipe".
QString frameCaption(int minutes) {
    return QStringLiteral("Monitor network connection %1 minutes before time to send snipe").arg(minutes);
}

// "True" in any case, or a number other than 0; anything else leaves the box clear.
bool readsTrue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // " TRUE " or "1" or "-2.5" tick the box; "0", "maybe" and "False" leave it clear.
    const double n = t.toDouble(&isNumber);
    return isNumber && n != 0;
}

} // namespace

frmConfigurations::frmConfigurations(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfigurations"));
    auto* layout = new QVBoxLayout(this);
    // Until LoadSettings runs, the title shows the default minutes while the slider still stands
    // at 0.
    Frame = new QGroupBox(frameCaption(mMain::DefaultWarningMinutes), this);
    Frame->setObjectName(QStringLiteral("Frame(0)"));
    sldSnipeWarning = new QSlider(Qt::Horizontal, Frame);
    sldSnipeWarning->setObjectName(QStringLiteral("sldSnipeWarning"));
    sldSnipeWarning->setRange(0, mMain::MaxWarningMinutes);
    sldSnipeWarning->setSingleStep(1);
    sldSnipeWarning->setPageStep(2);
    sldSnipeWarning->setTickPosition(QSlider::TicksBelow);
    (new QVBoxLayout(Frame))->addWidget(sldSnipeWarning);
    chkAutoConnect = new QCheckBox(QStringLiteral("Connect if Internet not Detected."), this);
    chkAutoConnect->setObjectName(QStringLiteral("chkAutoConnect"));
    layout->addWidget(Frame);
    layout->addWidget(chkAutoConnect);
    layout->addStretch(1);
    connect(sldSnipeWarning, &QSlider::valueChanged, this,
            [this](int minutes) { Frame->setTitle(frameCaption(minutes)); });
}

void frmConfigurations::LoadSettings() {
    // QSlider clamps the value to its range, so a stored 45 shows as 30 when the maximum is 30.
    sldSnipeWarning->setValue(mMain::WarningMinutes());
    Frame->setTitle(frameCaption(sldSnipeWarning->value())); // also when the value was already there
    chkAutoConnect->setChecked(readsTrue(Keys::AutoConnect.Get()));
}

void frmConfigurations::Save() {
    Keys::SnipeMinutesWarning.Set(QString::number(sldSnipeWarning->value()));
    // These two words are written because readsTrue reads them back as ticked and clear.
    Keys::AutoConnect.Set(chkAutoConnect->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace LWProcesses
