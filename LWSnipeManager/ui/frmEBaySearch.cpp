/*
 * Builds the auction search window and turns its controls into a site address for the browser. The
 * search button, Return in the text box or a double-click on a table row hands that address to the
 * browser link's Navigate. The saved searches live in m_saved: Form_Load reads them once, Add,
 * Delete and row clicks change or read them, and closeEvent stores them. The table always shows
 * m_saved in list order plus one trailing empty row, so a row number is also a list index and the
 * last row never names a search. Prices are checked and rewritten before any address is built.
 */
#include "LWSnipeManager/ui/frmEBaySearch.h"

#include "LWTypeLibrary/TypedNumber.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace LWSnipeManager {
namespace {

// Sets the Qt object name and returns the same widget, so each control is created and named in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Each entry's text is shown and its code kept as the item's data; index -1 leaves nothing chosen
// until the user or a saved search picks a position.
QComboBox* listBox(QWidget* parent, const char* name, const QList<SearchListEntry>& entries) {
    auto* box = named(new QComboBox(parent), name);
    for (const auto& [text, code] : entries)
        box->addItem(text, code);
    box->setCurrentIndex(-1);
    return box;
}

// A list position as stored: one outside the list selects nothing.
void Select(QComboBox* box, int position) { box->setCurrentIndex(position < box->count() ? position : -1); }

// The group box is created without a parent; it becomes a child of the window once the constructor
// adds it to a layout.
QGroupBox* frame(const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

} // namespace

frmEBaySearch::frmEBaySearch(BrowserLink browser, QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(std::move(browser)) {
    setObjectName(QStringLiteral("frmEBaySearch"));
    setWindowTitle(QStringLiteral("Auction Search"));
    txtSearch = named(new QLineEdit(this), "txtSearch");
    cboSearchOption = listBox(this, "cboSearchOption", SearchOptions());
    chkIncludeDesc = named(new QCheckBox(QStringLiteral("Include Descriptions"), this), "chkIncludeDesc");
    chkAcceptBillPoint = named(new QCheckBox(QStringLiteral("Accepts Billpoint"), this), "chkAcceptBillPoint");
    cboCategories = listBox(this, "cboCategories", SearchCategories());
    txtMin = named(new QLineEdit(this), "txtMin");
    txtMax = named(new QLineEdit(this), "txtMax");
    cboLocation = listBox(this, "cboLocation", SearchLocations());
    cboViewResults = listBox(this, "cboViewResults", SearchViewResults());
    cboSortOption = listBox(this, "cboSortOption", SearchSortOptions());
    cmdSearch = named(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    txtSearchSaveName = named(new QLineEdit(this), "txtSearchSaveName");
    cmdAdd = named(new QPushButton(QStringLiteral("Add Search"), this), "cmdAdd");
    cmdDelete = named(new QPushButton(QStringLiteral("Delete Search"), this), "cmdDelete");
    // One stretched column with no headers, whole-row single selection and no editing: the table
    // is a list of names that only answers clicks.
    msfGrid = named(new QTableWidget(this), "msfGrid");
    msfGrid->setColumnCount(1);
    msfGrid->horizontalHeader()->setStretchLastSection(true);
    msfGrid->horizontalHeader()->hide();
    msfGrid->verticalHeader()->hide();
    msfGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    msfGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* titles = new QGridLayout;
    titles->addWidget(txtSearch, 0, 0);
    titles->addWidget(cmdSearch, 0, 1);
    titles->addWidget(cboSearchOption, 1, 0);
    titles->addWidget(chkIncludeDesc, 2, 0);
    titles->addWidget(chkAcceptBillPoint, 3, 0);
    auto* prices = new QFormLayout;
    prices->addRow(QStringLiteral("Minimum Price:"), txtMin);
    prices->addRow(QStringLiteral("Maximum Price:"), txtMax);
    auto one = [](QWidget* w) {
        auto* l = new QVBoxLayout;
        l->addWidget(w);
        return l;
    };
    auto* saved = new QGridLayout;
    saved->addWidget(txtSearchSaveName, 0, 0, 1, 2);
    saved->addWidget(cmdAdd, 1, 0);
    saved->addWidget(cmdDelete, 1, 1);
    saved->addWidget(msfGrid, 2, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(frame(QStringLiteral("Search Titles"), titles));
    left->addWidget(frame(QStringLiteral("Categories"), one(cboCategories)));
    left->addLayout(prices);
    left->addWidget(frame(QStringLiteral("Locations"), one(cboLocation)));
    left->addWidget(frame(QStringLiteral("View Results"), one(cboViewResults)));
    left->addWidget(frame(QStringLiteral("Sort By"), one(cboSortOption)));
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(frame(QStringLiteral("Saved Searches"), saved), 2);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    // Typing a search proposes the same text as its save name, which the user may then overwrite;
    // because this setText fires the name box's textChanged, the next connection also follows the
    // search text.
    connect(txtSearch, &QLineEdit::textChanged, txtSearchSaveName, &QLineEdit::setText);
    connect(txtSearchSaveName, &QLineEdit::textChanged, this,
            [this](const QString& name) { cmdAdd->setEnabled(!name.isEmpty()); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(msfGrid, &QTableWidget::cellClicked, this, [this] { msfGrid_Click(); });
    // A double-click on a saved row loads that search into the controls first and then searches;
    // on the trailing empty row (row equal to m_saved.size()) it searches with the controls as
    // they are.
    connect(msfGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row < m_saved.size())
            msfGrid_Click();
        cmdSearch_Click();
    });
    // Add starts disabled because the name box starts empty and no textChanged has fired yet.
    cmdAdd->setEnabled(false);
    // The frames took their controls in after the price boxes; Tab goes as the window reads.
    LWTypeLibrary::SetTabOrder({txtSearch, cboSearchOption, chkIncludeDesc, chkAcceptBillPoint, cmdSearch,
                                cboCategories, txtMin, txtMax, cboLocation, cboViewResults, cboSortOption,
                                txtSearchSaveName, cmdAdd, cmdDelete, msfGrid});
    txtSearch->setFocus();
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Close);
    // Runs last, once the table it fills exists.
    Form_Load();
}

// The static QPointer becomes null when WA_DeleteOnClose deletes a closed window, so the next call
// builds a fresh one that reads the stored searches again. While a window is open, a later call's
// browser is ignored.
frmEBaySearch* frmEBaySearch::ShowWindow(BrowserLink browser, QWidget* owner) {
    // One window at a time, as its file (or its settings) are written back when it closes.
    static QPointer<frmEBaySearch> open;
    if (!open) {
        open = new frmEBaySearch(std::move(browser), owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

void frmEBaySearch::Form_Load() {
    // Replaces the list with the stored one; -1 leaves no row selected.
    m_saved = LoadSavedSearches();
    refreshGrid(-1);
}

// The saved searches by name, top first, and the empty row that always stays last.
void frmEBaySearch::refreshGrid(int selectRow) {
    // Example: two saved searches give three rows, rows 0 and 1 named and row 2 empty.
    msfGrid->setRowCount(int(m_saved.size()) + 1);
    for (int i = 0; i <= m_saved.size(); ++i)
        msfGrid->setItem(i, 0, new QTableWidgetItem(i < m_saved.size() ? m_saved[i].Name : QString()));
    if (selectRow >= 0)
        msfGrid->selectRow(selectRow);
    else
        msfGrid->clearSelection();
}

// Combo choices are taken as positions, -1 when nothing is chosen; prices are taken as typed.
SearchFields frmEBaySearch::Fields() const {
    SearchFields f;
    f.Name = txtSearchSaveName->text();
    f.Text = txtSearch->text();
    f.IncludeDescriptions = chkIncludeDesc->isChecked();
    f.Category = cboCategories->currentIndex();
    f.MinPrice = txtMin->text();
    f.MaxPrice = txtMax->text();
    f.Location = cboLocation->currentIndex();
    f.ViewResults = cboViewResults->currentIndex();
    f.AcceptsPayment = chkAcceptBillPoint->isChecked();
    f.SearchOption = cboSearchOption->currentIndex();
    f.Sort = cboSortOption->currentIndex();
    return f;
}

// Example: a stored category of 40 against a list of 30 entries selects nothing; a stored -1 also
// selects nothing.
void frmEBaySearch::SetFields(const SearchFields& f) {
    txtSearch->setText(f.Text);
    chkIncludeDesc->setChecked(f.IncludeDescriptions);
    Select(cboCategories, f.Category);
    txtMin->setText(f.MinPrice);
    txtMax->setText(f.MaxPrice);
    Select(cboLocation, f.Location);
    Select(cboViewResults, f.ViewResults);
    chkAcceptBillPoint->setChecked(f.AcceptsPayment);
    Select(cboSearchOption, f.SearchOption);
    Select(cboSortOption, f.Sort);
}

// The search as the site is asked for it: each price as the desktop reads it, written in the
// point form the site reads ("12,50" on a German desktop searches from 12.5). A price that
// is no amount, or reads as two ("1.000" where the decimal is a comma), is refused and
// nothing is searched. An empty price searches without that bound, as the site takes it.
std::optional<SearchFields> frmEBaySearch::searched() const {
    // Works on a copy, so the price boxes keep what the user typed; each row pairs a box with its
    // name in the warning and the field its rewritten text replaces.
    SearchFields fields = Fields();
    const std::tuple<const QLineEdit*, QString, QString*> prices[] = {
        {txtMin, QStringLiteral("The Minimum Price"), &fields.MinPrice},
        {txtMax, QStringLiteral("The Maximum Price"), &fields.MaxPrice}};
    for (const auto& [box, subject, price] : prices) {
        // A blank price leaves its field as typed and adds no bound.
        if (box->text().trimmed().isEmpty())
            continue;
        const LWTypeLibrary::TypedNumber number = LWTypeLibrary::ReadTypedNumber(box->text());
        // A readable amount replaces the field's text with its point form.
        if (number.amount) {
            *price = LWTypeLibrary::PointText(number);
            continue;
        }
        // The first refused price shows the warning and ends the check, so a second bad price is
        // not reported until this one is corrected.
        lw::Prompter::instance().message(
            LWTypeLibrary::TypedNumberRefusal(number, subject,
                                              subject + QStringLiteral(" must be an amount such as 25 or 12.50.")),
            QStringLiteral("Auction Search"), lw::PromptButtons::Ok, lw::PromptIcon::Warning);
        return std::nullopt;
    }
    return fields;
}

// With no Navigate set, nothing happens and the prices are not checked either.
void frmEBaySearch::cmdSearch_Click() {
    if (!m_browser.Navigate)
        return;
    if (const auto fields = searched())
        m_browser.Navigate(SearchAddress(*fields, SearchHost()));
}

void frmEBaySearch::cmdAdd_Click() {
    if (txtSearchSaveName->text().isEmpty())
        return;
    // The newest search goes on top and is selected; names are not checked against the list, so
    // one name may appear twice.
    m_saved.prepend(Fields());
    refreshGrid(0);
}

void frmEBaySearch::cmdDelete_Click() {
    // No selection (-1) and the trailing empty row (row equal to m_saved.size()) delete nothing.
    const int row = msfGrid->currentRow();
    if (row < 0 || row >= m_saved.size())
        return;
    // The controls keep the deleted search's values, and nothing is left selected.
    m_saved.removeAt(row);
    refreshGrid(-1);
}

void frmEBaySearch::msfGrid_Click() {
    const int row = msfGrid->currentRow();
    // A click on the empty row leaves the controls as they are.
    if (row >= 0 && row < m_saved.size())
        SetFields(m_saved[row]);
}

void frmEBaySearch::closeEvent(QCloseEvent* event) {
    try {
        // A store that throws lw::Error is reported, but the window still closes, so the changes
        // made while it was open are lost.
        StoreSavedSearches(m_saved);
    } catch (const lw::Error& e) {
        lw::Prompter::instance().message(QStringLiteral("The saved searches could not be stored: ") + e.description(),
                                         QStringLiteral("Auction Search"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Critical);
    }
    event->accept();
}

} // namespace LWSnipeManager
