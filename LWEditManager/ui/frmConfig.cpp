/*
 * Builds the Record Editor settings page as a column of framed controls. LoadSettings fills it
 * from the database and the stored settings, and Save hands its values to
 * RecordEditorConfig::Save. Each category list keeps the category index as item data beside the
 * shown name, so Values can return both. The user list ends with the NoDefault entry.
 */
#include "LWEditManager/ui/frmConfig.h"

#include "LWEditManager/Settings.h"
#include "LWEditManager/mMain.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace LWEditManager {
namespace {

// Each control sits alone in a group box titled `frame`, and the boxes are added to the page's
// column in call order.
template <class Control> Control* framed(QWidget* page, QVBoxLayout* layout, const char* frame, const char* name) {
    auto* box = new QGroupBox(QString::fromLatin1(frame), page);
    auto* control = new Control(box);
    control->setObjectName(QString::fromLatin1(name));
    (new QVBoxLayout(box))->addWidget(control);
    layout->addWidget(box);
    return control;
}

// Selects the entry `text`; one that is not there selects the first entry.
void selectText(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Text that is missing selects index 0, and an empty list selects -1. For example, a stored
    // bidder no longer listed falls back to the first account, or to NoDefault when there are no
    // accounts.
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
}

void fillCategories(QComboBox* combo, const QString& flag, const Setting& setting) {
    combo->clear();
    try {
        // The index is kept as qlonglong item data, which selected() reads back.
        for (const auto& c : RecordEditorConfig::CategoriesFlagged(mMain::RequireConnection(), flag))
            combo->addItem(c.name, QVariant(static_cast<qlonglong>(c.index)));
    } catch (const lw::Error&) {
    }
    selectText(combo, setting.Get());
}

std::optional<RecordEditorConfig::Category> selected(const QComboBox* combo) {
    // This is -1 only for an empty list, since selectText picks entry 0 whenever one exists. In
    // that case Values carries no category.
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return RecordEditorConfig::Category{combo->currentText(), static_cast<long>(combo->currentData().toLongLong())};
}

} // namespace

frmConfig::frmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    auto* layout = new QVBoxLayout(this);
    m_users = framed<QComboBox>(this, layout, "Default Bid Sniper", "cboUsers");
    m_watchCat = framed<QComboBox>(this, layout, "Default Watch Auction Category", "cboDefaultWatchCat");
    m_bidderCat = framed<QComboBox>(this, layout, "Default Bidder Auction Category", "cboBidderAucCategory");
    m_sellerCat = framed<QComboBox>(this, layout, "Default Seller Auction Category", "cboSellerAucCategory");
    m_snipeSecs = framed<QLineEdit>(this, layout, "Default Snipe Time", "txtSnipeSecs");
    layout->addStretch();
}

void frmConfig::LoadSettings() {
    m_users->clear();
    try {
        m_users->addItems(RecordEditorConfig::AccountNames(mMain::RequireConnection()));
    } catch (const lw::Error&) {
    }
    // Added after the query, so this entry is always present and last, even when the account query
    // fails.
    m_users->addItem(RecordEditorConfig::NoDefault);
    selectText(m_users, Settings::DefaultBidder.Get());
    fillCategories(m_watchCat, QStringLiteral("Cat_WatchCategory"), Settings::DefaultWatchCategory);
    fillCategories(m_bidderCat, QStringLiteral("Cat_BidderCategory"), Settings::DefaultBidderCategory);
    fillCategories(m_sellerCat, QStringLiteral("Cat_SellerCategory"), Settings::DefaultSellerCategory);
    m_snipeSecs->setText(Settings::DefaultSnipeSecs.Get());
}

RecordEditorConfig::Values frmConfig::Values() const {
    return {m_users->currentText(), selected(m_watchCat), selected(m_bidderCat), selected(m_sellerCat),
            m_snipeSecs->text()};
}

void frmConfig::Save() {
    // Save reports failures as messages, and they are joined one per line into a single error.
    const QStringList failures = RecordEditorConfig::Save(mMain::Connection(), Values());
    // The settings window says it and stays open on this page, so the edits are not lost.
    if (!failures.isEmpty())
        throw lw::Error(kInvalidValue, failures.join(QLatin1Char('\n')), QStringLiteral("Record Editor"));
}

} // namespace LWEditManager
