#pragma once

#include "LWEditManager/RecordEditorConfig.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace LWEditManager {

// The settings page "Record Editor": the default bid sniper, the default categories of
// watched, bid-on and sold auctions, and the default snipe time of new records.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);
    // Fills the lists from the database and selects the stored settings; a list whose
    // query fails stays empty.
    void LoadSettings();
    // Stores the page. What is refused or fails raises one lw::Error (kInvalidValue) that
    // names it all; what could be stored is stored.
    void Save();
    static constexpr long kInvalidValue = 380;
    // What Save would store.
    RecordEditorConfig::Values Values() const;

private:
    QComboBox* m_users;
    QComboBox* m_watchCat;
    QComboBox* m_bidderCat;
    QComboBox* m_sellerCat;
    QLineEdit* m_snipeSecs;
};

} // namespace LWEditManager
