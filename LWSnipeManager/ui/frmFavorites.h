#pragma once

#include "LWSnipeManager/cFavorites.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace LWSnipeManager {

// What the favorites and search windows use of the main window's browser.
struct BrowserLink {
    std::function<QString()> Title;               // of the page shown
    std::function<QString()> Url;                 // of the page shown
    std::function<void(const QString&)> Navigate; // shows an address
};

// "Favorites": the user's favorite addresses as a one-level tree (key = address, text =
// description). The tree is a working copy: the file is written when the window closes.
// The boxes open filled with the shown page, so it can be added at once.
class frmFavorites : public QWidget {
    Q_OBJECT
public:
    explicit frmFavorites(BrowserLink browser, cFavorites favorites = cFavorites(), QWidget* parent = nullptr);

    // Opens a new favorites window, or brings the open one to the front (closed, it
    // deletes itself).
    static frmFavorites* ShowWindow(BrowserLink browser, QWidget* owner = nullptr);

    // The tree's favorites, in order.
    QList<Favorite> Favorites() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    bool addNode(const QString& url, const QString& name);
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdLaunch_Click();
    void tvwFavs_Click();

    BrowserLink m_browser;
    cFavorites m_favorites;
    QLineEdit* txtUrl = nullptr;
    QLineEdit* txtDescription = nullptr;
    QTreeWidget* tvwFavs = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdLaunch = nullptr;
    QPushButton* cmdDelete = nullptr;
};

} // namespace LWSnipeManager
