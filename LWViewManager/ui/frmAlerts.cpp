/*
 * Runs the single alerts window: a list of alerts read from cViewAlerts, whose record counts are
 * taken on a background reader and filled in later. RefreshAlerts lists the alerts at once,
 * showing each alert's last known count, which m_known keeps per name and query. It then starts a
 * count, or marks a repeat when one is running. The count's completion rebuilds the rows, rings
 * once for a new window and counts again if a rebuild came meanwhile. The menu commands act on the
 * selected row, and the editor's submit triggers a refresh. Closing stops the count and clears the
 * instance, so the next Instance call builds the window anew.
 */
#include "LWViewManager/ui/frmAlerts.h"

#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmEditWarning.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Types.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <stdexcept>

namespace LWViewManager {
namespace {

const QString kWindowKey = QStringLiteral("ALERTWINDOW");
// Each row keeps its alert's name, query and kind as item data of column 0, apart from the shown
// text, so commands read them back exactly.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int SqlRole = Qt::UserRole + 2;
constexpr int KindRole = Qt::UserRole + 3;

// The static QPointer turns null when the window is deleted; closeEvent also clears it as soon as
// the close runs.
QPointer<frmAlerts>& instance() {
    static QPointer<frmAlerts> window;
    return window;
}

// Icons come from the application style: "alert" gives the warning icon, "pause" the pause icon,
// and any other key, such as "resume", the play icon.
QIcon image(const char* key) {
    QStyle* style = QApplication::style();
    if (qstrcmp(key, "alert") == 0)
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    if (qstrcmp(key, "pause") == 0)
        return style->standardIcon(QStyle::SP_MediaPause);
    return style->standardIcon(QStyle::SP_MediaPlay);
}

// An lw::Error shows its own description; any other exception falls back to what(), read as local
// 8-bit text.
QString errorText(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    return error ? error->description() : QString::fromLocal8Bit(e.what());
}

void dataSourceError(const std::exception& e) {
    lw::Prompter::instance().message(errorText(e), QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

} // namespace

frmAlerts* frmAlerts::Existing() { return instance(); }

// The ring flag is set before the first refresh so that the count it starts may ring. The
// completion clears the flag, so later refreshes of the same window stay silent.
frmAlerts* frmAlerts::Instance() {
    if (!instance()) {
        instance() = new frmAlerts;
        instance()->m_pingOnCount = true;
        instance()->RefreshAlerts();
    }
    return instance();
}

frmAlerts::frmAlerts(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmAlerts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Record Alerts"));
    RegisterWindow(this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvwAlerts"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(5);
    m_list->setHeaderLabels(
        {QString(), QString(), QString(), QStringLiteral("Data Alert Name"), QStringLiteral("# Records")});
    // Widths are in twips, divided by 15 to get pixels: 2000 becomes 133 and 250 becomes 16.
    const int widths[] = {250, 250, 250, 2000, 1200};
    for (int c = 0; c < 5; ++c)
        m_list->header()->resizeSection(c, widths[c] / 15);
    // A right-click can reach the viewport or the list itself; eventFilter pops the Alerts menu
    // for either.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    setCentralWidget(m_list);
    auto* panel = new QLabel(QStringLiteral("Right-Click to Open Menu"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(panel, 1);

    m_menu = menuBar()->addMenu(QStringLiteral("Alerts"));
    m_menu->setObjectName(QStringLiteral("mnuAlert"));
    auto item = [this](const char* name, const char* caption) {
        QAction* a = m_menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(item("mnuAlertAdd", "Add New Alert"), &QAction::triggered, this, &frmAlerts::AddAlert);
    m_edit = item("mnuAlertEdit", "Edit Selected Alert");
    connect(m_edit, &QAction::triggered, this, &frmAlerts::EditAlert);
    m_menu->addSeparator();
    m_delete = item("mnuAlertDelete", "Delete Selected Alert");
    connect(m_delete, &QAction::triggered, this, &frmAlerts::DeleteAlert);
    m_menu->addSeparator();
    m_view = item("mnuAlertView", "View Records for Alert");
    connect(m_view, &QAction::triggered, this, &frmAlerts::ViewAlertRecords);
    m_menu->addSeparator();
    m_viewAll = item("mnuAlertViewAll", "View All Alerts (Triggered or Not)");
    m_viewAll->setCheckable(true);
    connect(m_viewAll, &QAction::triggered, this, &frmAlerts::ToggleViewAll);
    connect(m_menu, &QMenu::aboutToShow, this, &frmAlerts::UpdateMenu);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { ViewAlertRecords(); });
    // Runs once here so the row commands start disabled while nothing is selected.
    UpdateMenu();
    // Its columns whole, and placed once its content is there to be measured.
    m_list->setMinimumWidth(m_list->header()->length() + 2 * m_list->frameWidth() +
                            m_list->verticalScrollBar()->sizeHint().width());
    LWTypeLibrary::RestoreWindowPlacement(this, kWindowKey);
}

void frmAlerts::RefreshAlerts() {
    try {
        // A fresh cViewAlerts is read on each refresh; it is also the object AddAlert later hands
        // to the editor.
        m_alerts = std::make_shared<cViewAlerts>();
        m_listed = m_alerts->Alerts();
        // Until the new count comes, an alert shows what its query counted last time.
        QList<long> shown;
        for (const AlertDefinition& alert : m_listed) {
            const auto known = m_known.constFind(alert.Name);
            // A cached count is reused only when both name and query match. Example: alert "A" is
            // cached as (q1, 7). Listed with q1, it shows 7; listed with q2, it shows
            // kAlertCounting until counted again.
            shown << (known != m_known.cend() && known->first == alert.CommandText ? known->second : kAlertCounting);
        }
        showRows(AlertRows(m_listed, shown, settings::ReadBool(settings::ViewAllAlerts)));
    } catch (const std::exception& e) {
        m_listed.clear();
        showRows({});
        statusBar()->showMessage(errorText(e), 5000);
        return;
    }
    // Only one count runs at a time. A rebuild during a count only sets m_countAgain, and the
    // completion then counts the newer list.
    if (m_counting) {
        m_countAgain = true;
        return;
    }
    startCount();
}

void frmAlerts::startCount() {
    m_counting = true;
    m_countAgain = false;
    // The list is copied so the completion pairs counts with the alerts they were taken for, even
    // if m_listed changes meanwhile.
    const QList<AlertDefinition> alerts = m_listed;
    // The worker lambda fills this shared list and the completion lambda reads it.
    auto counts = std::make_shared<QList<long>>();
    try {
        // Only the copy given to the reader gets WithSiteTime. m_known stores the untimed
        // CommandText, so it matches the next rebuild's queries.
        const QList<AlertDefinition> timed = WithSiteTime(alerts);
        m_count = ReadInBackground(
            mMain::RequireConnection(), this,
            [timed, counts](const lw::ado::ConnectionPtr& reader) {
                *counts = CountAlerts(reader, timed, kAlertTrialBoundMs);
            },
            [this, alerts, counts](const QString& error) {
                // Flag and ticket are cleared first; a restart below sets them again through
                // startCount.
                m_counting = false;
                m_count.reset();
                if (instance() != this)
                    return; // closed meanwhile: it lists nothing more and rings no more
                if (m_countAgain) {
                    startCount(); // the list changed meanwhile: these counts may be stale
                    return;
                }
                if (!error.isEmpty())
                    statusBar()->showMessage(error, 5000);
                // Example: if the reader returned 2 counts for 5 alerts, the last 3 get
                // kAlertNotCounted, so every listed alert has a value.
                while (counts->size() < alerts.size()) // the reader failed: nothing was counted
                    counts->append(kAlertNotCounted);
                // m_known is replaced whole, so alerts no longer listed drop out of the cache.
                m_known.clear();
                for (qsizetype i = 0; i < alerts.size() && i < counts->size(); ++i)
                    m_known.insert(alerts[i].Name, {alerts[i].CommandText, counts->at(i)});
                const QList<AlertListRow> rows =
                    AlertRows(alerts, *counts, settings::ReadBool(settings::ViewAllAlerts));
                showRows(rows);
                const bool triggered =
                    std::any_of(rows.cbegin(), rows.cend(), [](const AlertListRow& row) { return row.triggered; });
                // Rings only on a new window's first completed count that finds a triggered row;
                // the flag is cleared either way.
                if (m_pingOnCount && triggered)
                    mMain::PlaySound(QStringLiteral("ping.wav"));
                m_pingOnCount = false;
            },
            ReadLane::AlertCounts);
    } catch (const std::exception& e) {
        // Clearing m_counting lets the next refresh try again; m_countAgain was already reset
        // above.
        m_counting = false;
        statusBar()->showMessage(errorText(e), 5000);
    }
}

void frmAlerts::showRows(const QList<AlertListRow>& rows) {
    // The selected name is read before clearing and selected again afterwards, so a rebuild keeps
    // the user's row while that alert is listed.
    const QString selected = selectedName();
    m_list->clear();
    for (const AlertListRow& row : rows) {
        auto* item = new QTreeWidgetItem(m_list);
        if (row.triggered)
            item->setIcon(1, image("alert"));
        // Column 1 gets the alert icon only for a triggered row. Column 2 shows pause for a
        // disabled alert and play for an enabled one.
        item->setIcon(2, image(row.alert.Enabled ? "resume" : "pause"));
        item->setText(3, row.alert.Name);
        item->setText(4, row.records);
        item->setData(0, NameRole, row.alert.Name);
        // Query and kind stay apart, so a query holding ":" is never cut.
        item->setData(0, SqlRole, row.alert.CommandText);
        item->setData(0, KindRole, row.alert.Interface);
    }
    SelectAlert(selected);
}

bool frmAlerts::SelectAlert(const QString& name) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, NameRole).toString() == name) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            return true;
        }
    return false;
}

QString frmAlerts::selectedName() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    // A current item that is not selected counts as no selection, since the current item can
    // remain after the selection is cleared.
    return item && item->isSelected() ? item->data(0, NameRole).toString() : QString();
}

void frmAlerts::UpdateMenu() {
    // Called before the menu shows, whether from the bar or from a right-click, so the row
    // commands match the selection at that moment.
    const bool selected = !selectedName().isEmpty();
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_view->setEnabled(selected);
    m_viewAll->setChecked(settings::ReadBool(settings::ViewAllAlerts));
}

void frmAlerts::AddAlert() {
    try {
        // Made here only when no cViewAlerts is held yet.
        if (!m_alerts)
            m_alerts = std::make_shared<cViewAlerts>();
        // Qt::UniqueConnection refuses a second identical link, so one editor's submit never
        // refreshes twice.
        connect(frmEditWarning::AddAlert(m_alerts), &frmEditWarning::submitted, this, &frmAlerts::RefreshAlerts,
                Qt::UniqueConnection);
    } catch (const std::exception& e) {
        dataSourceError(e);
    }
}

void frmAlerts::EditAlert() {
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    try {
        // A freshly read cViewAlerts is positioned by Find; if the alert is gone, nothing opens
        // and no message shows.
        auto alerts = std::make_shared<cViewAlerts>();
        if (!alerts->Find(name))
            return;
        // Only a found alert replaces the held cViewAlerts.
        m_alerts = alerts;
        connect(frmEditWarning::EditAlert(alerts), &frmEditWarning::submitted, this, &frmAlerts::RefreshAlerts,
                Qt::UniqueConnection);
    } catch (const std::exception& e) {
        dataSourceError(e);
    }
}

void frmAlerts::DeleteAlert() {
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // Any answer other than Yes cancels the delete.
    if (lw::Prompter::instance().message(QStringLiteral("Are you sure you want to delete Data Alert: ") + name +
                                             QStringLiteral("?"),
                                         QStringLiteral("Delete Confirmation"), lw::PromptButtons::YesNo,
                                         lw::PromptIcon::Question) != lw::PromptAnswer::Yes)
        return;
    try {
        cViewAlerts().Delete(name);
    } catch (const std::exception& e) {
        dataSourceError(e);
        return;
    } catch (...) {
        // Exceptions that are not std::exception get a fixed message through the same prompt.
        dataSourceError(std::runtime_error("The data alert could not be deleted."));
        return;
    }
    // The list is rebuilt only after a delete that threw nothing.
    RefreshAlerts();
}

frmDataView* frmAlerts::ViewAlertRecords() {
    const QTreeWidgetItem* item = m_list->currentItem();
    // The same rule as selectedName: a current row that is not selected opens nothing.
    if (!item || !item->isSelected())
        return nullptr;
    try {
        cViewWindow view;
        // One grid is built from the row's own query, titled with the alert's name and shown as
        // its kind; adCmdText marks the query as SQL text.
        view.AddGrid(mMain::Connection(), item->data(0, SqlRole).toString(), lw::ado::adCmdText,
                     item->data(0, NameRole).toString(), item->data(0, KindRole).toString());
        return view.Show(QString(), QString());
    } catch (const std::exception& e) {
        lw::Prompter::instance().message(errorText(e), QStringLiteral("View Window Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    }
    return nullptr;
}

void frmAlerts::ToggleViewAll() {
    try {
        // The setting is stored as the text "True" or "False"; writing the opposite of what
        // ReadBool returns flips it.
        settings::Write(settings::ViewAllAlerts,
                        settings::ReadBool(settings::ViewAllAlerts) ? QStringLiteral("False") : QStringLiteral("True"));
    } catch (const std::exception& e) {
        // A failed write still refreshes below, listing by whatever the setting now holds.
        statusBar()->showMessage(errorText(e), 5000);
    }
    RefreshAlerts();
}

void frmAlerts::changeEvent(QEvent* event) {
    // Every activation rebuilds the list and starts a count, so changes made elsewhere show when
    // the user returns.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshAlerts();
    QMainWindow::changeEvent(event);
}

void frmAlerts::closeEvent(QCloseEvent* event) {
    try {
        // Errors while saving the placement are swallowed so the rest of the close still runs.
        LWTypeLibrary::SaveWindowPlacement(this, kWindowKey);
    } catch (...) {
    }
    m_alerts.reset();
    if (m_count) // nobody takes its counts any more: the worker is free for the next window's
        m_count->Stop();
    m_count.reset();
    m_counting = false;
    // Closed is gone: the next Show makes the window anew (and rings for a triggered alert).
    if (instance() == this)
        instance() = nullptr;
    QMainWindow::closeEvent(event);
}

bool frmAlerts::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the event, so no other context menu appears.
    if (event->type() == QEvent::ContextMenu && (watched == m_list || watched == m_list->viewport())) {
        UpdateMenu();
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace LWViewManager
