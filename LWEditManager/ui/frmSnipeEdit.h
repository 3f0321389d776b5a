#pragma once

#include "LWEditManager/ui/EditorForm.h"

#include <QDateTime>
#include <memory>

class QAbstractButton;
class QComboBox;
class QGridLayout;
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
    // "Send Now": after the user confirms, the snipe on screen is saved when it is new or
    // changed, so its outcome has a row to land on, and its bid is handed to the parse
    // engine's send guard, which lets no second bid of the same auction and account go out
    // while one is on its way. The window closes once the bid is handed over.
    void SendNow();

protected:
    bool ShowAddMessage(const RecordSelection& selection) const override;
    void OnFormLoad() override;
    void OnNavigated(int index) override;
    void OnDisplayed() override;
    void OnSaved(bool added) override;
    QStringList ExtraValidation() const override;
    std::optional<Lowest> LowestOf(const QString& column) const override;

private:
    void addCommands(QGridLayout* grid, int row);
    // Saves a new or changed snipe; false (with a message) when it is not saved.
    bool saveBeforeSend();
    // The bid is handed over; false when it was not (the user was told why).
    bool handOverBid();
    void updateSendNow();

    QLineEdit* m_auction;
    QAbstractButton* m_sendNow = nullptr;
    QComboBox* m_bidder;
    QLabel* m_timeLeft;
    QDateTime m_endTime; // of the watched auction the panel shows
    std::unique_ptr<lw::Timer> m_timer;
    std::shared_ptr<LWTypeLibrary::IClock> m_clock;
};

} // namespace LWEditManager
