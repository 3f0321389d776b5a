#pragma once

#include "LWEditManager/ui/EditorForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lw {
class Timer;
}
namespace LWTypeLibrary {
class IClock;
}

namespace LWEditManager {

// The snipe editor "Add / Edit Snipe": one row of Snipes, with the watched auction's panel
// and the time left by the site clock. Every save and delete asks for "REFRESHSNIPES", so
// the pending snipes follow at once. Two accounts may snipe one auction: a snipe is unique
// by auction and bidder together.
class frmSnipeEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmSnipeEdit(QWidget* parent = nullptr);
    ~frmSnipeEdit() override;

    // One time-left tick (the timer's work; tests call it with a fake clock).
    void TimeLeftTick();

protected:
    bool ShowAddMessage(const RecordSelection& selection) const override;
    void OnFormLoad() override;
    void OnNavigated(int index) override;
    QStringList ExtraValidation() const override;

private:
    QLineEdit* m_auction;
    QComboBox* m_bidder;
    QLabel* m_timeLeft;
    std::unique_ptr<lw::Timer> m_timer;
    std::shared_ptr<LWTypeLibrary::IClock> m_clock;
};

} // namespace LWEditManager
