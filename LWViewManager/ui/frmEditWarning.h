#pragma once

#include "LWViewManager/cViewAlerts.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace LWViewManager {

// The editor of one alert, "Edit / Add Alert". There is one; a second request while it is
// open fills it anew. It does not block the window that opened it.
class frmEditWarning : public QWidget {
    Q_OBJECT
public:
    // The editor, made when needed.
    static frmEditWarning* Instance();
    // The open editor, or null.
    static frmEditWarning* Existing();
    // Opens the editor for a new alert of `alerts`.
    static frmEditWarning* AddAlert(std::shared_ptr<cViewAlerts> alerts);
    // Opens the editor on the current alert of `alerts`.
    static frmEditWarning* EditAlert(std::shared_ptr<cViewAlerts> alerts);

    // "Submit Changes": true when the alert was stored and the editor closed.
    bool Submit();
    // Whether a field differs from what the editor opened with (typed, picked or ticked since).
    bool HoldsChanges() const;

signals:
    // An alert was stored.
    void submitted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmEditWarning(QWidget* parent = nullptr);
    void onInterfacePicked(int index);
    // Escape: closes as Cancel does, but asks first when the fields hold a change.
    void onEscape();
    // The alert as the fields hold it.
    AlertDefinition shown() const;

    std::shared_ptr<cViewAlerts> m_alerts;
    bool m_adding = false;
    QString m_editedName;
    AlertDefinition m_opened; // the fields as the editor was last filled
    QPlainTextEdit* m_sql = nullptr;
    QCheckBox* m_enabled = nullptr;
    QComboBox* m_interface = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace LWViewManager
