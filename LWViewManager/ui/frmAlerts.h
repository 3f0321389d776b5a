#pragma once

#include "LWViewManager/cViewAlerts.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace LWViewManager {

class frmDataView;

// The alerts window, "Record Alerts": the alerts with their record counts, every one or only
// the triggered ones, with add, edit, delete and "view records". There is one.
class frmAlerts : public QMainWindow {
    Q_OBJECT
public:
    // The window when it exists, else null.
    static frmAlerts* Existing();
    // The window, made (and its list built, with "ping.wav" for a triggered alert) when missing.
    static frmAlerts* Instance();

    // Rebuilds the list; true when an alert is triggered.
    bool RefreshAlerts();

    // The menu commands on the selected row.
    void AddAlert();
    void EditAlert();
    void DeleteAlert();
    frmDataView* ViewAlertRecords();
    void ToggleViewAll();

    QTreeWidget* List() const { return m_list; }
    // Selects the row of the alert `name`; false when it is not listed.
    bool SelectAlert(const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmAlerts(QWidget* parent = nullptr);
    void UpdateMenu();
    QString selectedName() const;

    std::shared_ptr<cViewAlerts> m_alerts;
    QTreeWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_view = nullptr;
    QAction* m_viewAll = nullptr;
    bool m_refreshing = false;
};

} // namespace LWViewManager
