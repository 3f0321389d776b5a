/*
 * Shows the user's favorite addresses as a flat list and lets the user add, open and delete them.
 * Each item shows its description and keeps its trimmed address under kKeyRole, which is also its
 * tooltip. Form_Load fills the boxes from the browser's current page and the list from
 * m_favorites. The list is the only working copy: Favorites() reads it back in order, and
 * closeEvent writes it through m_favorites.Save. Launch and a double-click hand the kept address
 * to Navigate.
 */
#include "LWSnipeManager/ui/frmFavorites.h"

#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace LWSnipeManager {
namespace {

// The address is kept apart from the shown text, so an item's key never depends on its
// description.
constexpr int kKeyRole = Qt::UserRole;

} // namespace

frmFavorites::frmFavorites(BrowserLink browser, cFavorites favorites, QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(std::move(browser)), m_favorites(std::move(favorites)) {
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(QStringLiteral("Favorites"));
    // Sets the Qt object name and returns the widget, so each control is made and named in one
    // line.
    auto make = [this](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    txtUrl = make(new QLineEdit(this), "txtUrl");
    txtDescription = make(new QLineEdit(this), "txtDescription");
    tvwFavs = make(new QTreeWidget(this), "tvwFavs");
    tvwFavs->setColumnCount(1);
    tvwFavs->header()->hide();
    // No expand markers: every item is top level.
    tvwFavs->setRootIsDecorated(false);
    cmdAdd = make(new QPushButton(QStringLiteral("Add Site"), this), "cmdAdd");
    cmdAdd->setToolTip(QStringLiteral("Add website to Favorites"));
    cmdLaunch = make(new QPushButton(QStringLiteral("Launch Site"), this), "cmdLaunch");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete Site"), this), "cmdDelete");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Website URL:"), txtUrl);
    form->addRow(QStringLiteral("Description:"), txtDescription);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addStretch();
    buttons->addWidget(cmdLaunch);
    buttons->addWidget(cmdDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(tvwFavs, 1);
    resize(420, 360);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdLaunch, &QPushButton::clicked, this, [this] { cmdLaunch_Click(); });
    connect(tvwFavs, &QTreeWidget::itemSelectionChanged, this, [this] { tvwFavs_Click(); });
    connect(tvwFavs, &QTreeWidget::itemDoubleClicked, this, [this] { cmdLaunch_Click(); });
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Close);
    Form_Load();
}

frmFavorites* frmFavorites::ShowWindow(BrowserLink browser, QWidget* owner) {
    // One window at a time, as its file (or its settings) are written back when it closes.
    static QPointer<frmFavorites> open;
    if (!open) {
        // Each new window gets a default cFavorites; the browser is used only when the window is
        // created.
        open = new frmFavorites(std::move(browser), cFavorites(), owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

// Entries from the file go through addNode too, so blank or repeated addresses are dropped and the
// first of any duplicates is kept. The final call sets the buttons for the state where no item is
// current.
void frmFavorites::Form_Load() {
    tvwFavs->clear();
    if (m_browser.Title)
        txtDescription->setText(m_browser.Title());
    if (m_browser.Url)
        txtUrl->setText(m_browser.Url());
    for (const Favorite& f : m_favorites.List())
        addNode(f.Url, f.Name);
    tvwFavs_Click();
}

bool frmFavorites::addNode(const QString& url, const QString& name) {
    const QString key = url.trimmed();
    if (key.isEmpty())
        return false;
    for (int i = 0; i < tvwFavs->topLevelItemCount(); ++i)
        if (tvwFavs->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return false;
    auto* item = new QTreeWidgetItem(tvwFavs, QStringList{name});
    item->setData(0, kKeyRole, key);
    item->setToolTip(0, key);
    return true;
}

// Items come out in tree order: the file's entries first, then those added in this window.
QList<Favorite> frmFavorites::Favorites() const {
    QList<Favorite> out;
    for (int i = 0; i < tvwFavs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tvwFavs->topLevelItem(i);
        out.append({item->data(0, kKeyRole).toString(), item->text(0)});
    }
    return out;
}

void frmFavorites::cmdAdd_Click() { addNode(txtUrl->text(), txtDescription->text()); }

void frmFavorites::cmdDelete_Click() {
    // With no current item this deletes null and does nothing; the buttons are set again either
    // way.
    delete tvwFavs->currentItem();
    tvwFavs_Click();
}

void frmFavorites::cmdLaunch_Click() {
    const QTreeWidgetItem* item = tvwFavs->currentItem();
    if (item && m_browser.Navigate)
        m_browser.Navigate(item->data(0, kKeyRole).toString());
}

void frmFavorites::tvwFavs_Click() {
    const bool selected = tvwFavs->currentItem() != nullptr;
    cmdDelete->setEnabled(selected);
    cmdLaunch->setEnabled(selected);
}

// A non-empty KeptAside is reported as a warning after the save. Both lw::Error and standard
// exceptions are reported, and the window closes in every case.
void frmFavorites::closeEvent(QCloseEvent* event) {
    try {
        m_favorites.Save(Favorites());
        if (!m_favorites.KeptAside().isEmpty())
            lw::Prompter::instance().message(
                QStringLiteral("The favorites file could not be read. It has been kept as %1.")
                    .arg(m_favorites.KeptAside()),
                QStringLiteral("Favorites"), lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    } catch (const lw::Error& e) {
        lw::Prompter::instance().message(QStringLiteral("The favorites could not be saved: ") + e.description(),
                                         QStringLiteral("Favorites"), lw::PromptButtons::Ok, lw::PromptIcon::Critical);
    } catch (const std::exception& e) {
        lw::Prompter::instance().message(QStringLiteral("The favorites could not be saved: ") +
                                             QString::fromLocal8Bit(e.what()),
                                         QStringLiteral("Favorites"), lw::PromptButtons::Ok, lw::PromptIcon::Critical);
    }
    event->accept();
}

} // namespace LWSnipeManager
