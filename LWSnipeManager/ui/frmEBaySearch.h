#pragma once

#include "LWSnipeManager/SiteSearch.h"
#include "LWSnipeManager/ui/frmFavorites.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace LWSnipeManager {

// "Auction Search": builds a search of the auction site from a text and filters, shows its
// results in the main window's browser, and keeps named searches between runs (read when
// the window opens, in their order; stored when it closes, each under its own name).
class frmEBaySearch : public QWidget {
    Q_OBJECT
public:
    explicit frmEBaySearch(BrowserLink browser, QWidget* parent = nullptr);

    // Opens a new search window, or brings the open one to the front (closed, it
    // deletes itself).
    static frmEBaySearch* ShowWindow(BrowserLink browser, QWidget* owner = nullptr);

    // The controls' values; SetFields fills every control but the name.
    SearchFields Fields() const;
    void SetFields(const SearchFields& fields);
    const QList<SearchFields>& SavedSearches() const { return m_saved; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void cmdSearch_Click();
    std::optional<SearchFields> searched() const;
    void cmdAdd_Click();
    void cmdDelete_Click();
    void msfGrid_Click();
    void refreshGrid(int selectRow);

    BrowserLink m_browser;
    QList<SearchFields> m_saved;
    QLineEdit* txtSearch = nullptr;
    QComboBox* cboSearchOption = nullptr;
    QCheckBox* chkIncludeDesc = nullptr;
    QCheckBox* chkAcceptBillPoint = nullptr;
    QComboBox* cboCategories = nullptr;
    QLineEdit* txtMin = nullptr;
    QLineEdit* txtMax = nullptr;
    QComboBox* cboLocation = nullptr;
    QComboBox* cboViewResults = nullptr;
    QComboBox* cboSortOption = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLineEdit* txtSearchSaveName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QTableWidget* msfGrid = nullptr;
};

} // namespace LWSnipeManager
