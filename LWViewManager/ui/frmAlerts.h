#pragma once

#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/cViewAlerts.h"

#include <QHash>
#include <QMainWindow>
#include <QPair>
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
    // The window, made (and its list built, with "ping.wav" once its count finds a triggered
    // alert) when missing.
    static frmAlerts* Instance();

    // Rebuilds the list at once; the counts follow from the worker kept for them, so a slow
    // alert neither stalls the window nor is shown as returning nothing, and the alert check
    // never waits for them. Closing the window stops them.
    void RefreshAlerts();
    // Whether the counts of the last rebuild are still being taken.
    bool Counting() const { return m_counting; }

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
    void showRows(const QList<AlertListRow>& rows);
    void startCount();

    std::shared_ptr<cViewAlerts> m_alerts;
    QTreeWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_view = nullptr;
    QAction* m_viewAll = nullptr;
    QList<AlertDefinition> m_listed;              // the alerts of the last rebuild
    QHash<QString, QPair<QString, long>> m_known; // by name: the query last counted and its count
    bool m_counting = false;
    ReadTicket m_count;          // the count under way, if any
    bool m_countAgain = false;   // a rebuild came while counting: count once more after it
    bool m_pingOnCount = false;  // the window is new: ring when its count finds a triggered alert
};

} // namespace LWViewManager
