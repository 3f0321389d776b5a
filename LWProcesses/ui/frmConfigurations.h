#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QSlider;

namespace LWProcesses {

// The settings page "Standard Processes": how many minutes before a snipe's send the
// connection is watched, and whether to connect when none is found.
class frmConfigurations : public QWidget {
    Q_OBJECT
public:
    explicit frmConfigurations(QWidget* parent = nullptr);
    // Fills the controls from the settings.
    void LoadSettings();
    void Save();

private:
    QGroupBox* Frame;
    QSlider* sldSnipeWarning;
    QCheckBox* chkAutoConnect;
};

} // namespace LWProcesses
