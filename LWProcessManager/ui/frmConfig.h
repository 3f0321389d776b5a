#pragma once

#include <QWidget>

class QGroupBox;
class QRadioButton;
class QSlider;

namespace LWProcessManager {

// The settings page "Process Manager": what a double-click on a process does, and how many
// queued downloads may run at once.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);
    // Fills the controls from the settings.
    void LoadSettings();
    void Save();

private:
    QRadioButton* optDblClick[2];
    QGroupBox* FraMaxDownloads;
    QSlider* sldMaxDownloads;
};

} // namespace LWProcessManager
