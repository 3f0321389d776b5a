/*
 * Builds the "Process Manager" settings page and moves its two settings between the controls and
 * the stored process settings. The constructor lays out the double-click choice and the download
 * slider. LoadSettings sets them from the stored text, and until it runs the controls keep the
 * constructor's values. Save writes both back as text.
 */
#include "LWProcessManager/ui/frmConfig.h"

#include "LWProcessManager/ProcessManagerCore.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace LWProcessManager {

frmConfig::frmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    auto* layout = new QVBoxLayout(this);
    auto* dblClick = new QGroupBox(QStringLiteral("On Double-Click"), this);
    auto* dblLayout = new QVBoxLayout(dblClick);
    optDblClick[1] = new QRadioButton(QStringLiteral("Execute Selected Process"), dblClick);
    optDblClick[0] = new QRadioButton(QStringLiteral("Edit Selected Process"), dblClick);
    // Execute, at index 1, is added above Edit; the object names carry the index, which is how the
    // tests find the buttons.
    for (int i : {1, 0}) {
        optDblClick[i]->setObjectName(QStringLiteral("optDblClick(%1)").arg(i));
        dblLayout->addWidget(optDblClick[i]);
    }
    FraMaxDownloads = new QGroupBox(QStringLiteral("(1) Max Downloads"), this);
    FraMaxDownloads->setObjectName(QStringLiteral("FraMaxDownloads"));
    sldMaxDownloads = new QSlider(Qt::Horizontal, FraMaxDownloads);
    sldMaxDownloads->setObjectName(QStringLiteral("sldMaxDownloads"));
    sldMaxDownloads->setRange(1, 25);
    (new QVBoxLayout(FraMaxDownloads))->addWidget(sldMaxDownloads);
    layout->addWidget(dblClick);
    layout->addWidget(FraMaxDownloads);
    layout->addStretch(1);
    // Only a change of value retitles the frame: loading 1, the slider's minimum and start value,
    // keeps the title "(1) Max Downloads".
    connect(sldMaxDownloads, &QSlider::valueChanged, this,
            [this](int n) { FraMaxDownloads->setTitle(QStringLiteral("(%1) Maximum Simultaneous Downloads").arg(n)); });
}

void frmConfig::LoadSettings() {
    sldMaxDownloads->setValue(
        LeadingWholeNumber(ProcessSetting(QStringLiteral("MaxDownloads"), QStringLiteral("5")), 5));
    const int dblClick = LeadingWholeNumber(ProcessSetting(QStringLiteral("DoubleClick"), QStringLiteral("0")), 0);
    // Any stored number other than 0 selects Execute, so "2" checks optDblClick[1] just as "1"
    // does.
    optDblClick[dblClick == 0 ? 0 : 1]->setChecked(true);
}

void frmConfig::Save() {
    SetProcessSetting(QStringLiteral("MaxDownloads"), QString::number(sldMaxDownloads->value()));
    SetProcessSetting(QStringLiteral("DoubleClick"),
                      optDblClick[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace LWProcessManager
