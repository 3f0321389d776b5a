#pragma once

#include <QWidget>

class QAbstractButton;

namespace LWParseEngine {

// The settings page "Internet Parsing Engine": three switches of section ProcessManager,
// drawn as wide buttons that stay pressed while on. Loading reads each setting (with its
// default); Save writes "True" or "False" for each.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);
    // Reads the three settings; a stored text that is no truth value raises lw::Error.
    void LoadSettings();
    void Save();

private:
    QAbstractButton* m_autoDial;
    QAbstractButton* m_alwaysConnected;
    QAbstractButton* m_errReports;
};

} // namespace LWParseEngine
