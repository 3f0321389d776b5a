#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;

namespace lw {
class Timer;
}

namespace LWEditManager {

// The month calendar of the date chooser: six weeks of seven days, weeks starting on Monday,
// the days of the neighbouring months in grey and the chosen day in red. A click on a day
// chooses it (a grey day turns to its month); the arrows turn the month and the chosen day
// with it, keeping its place in the grid, and repeat while held. Mouse input only; its
// repeat timer runs on the injected clock.
class tCal : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate Value READ Value WRITE SetValue)
public:
    explicit tCal(QWidget* parent = nullptr);
    ~tCal() override;

    // The chosen day: the one last set, clicked or reached with the arrows.
    QDate Value() const { return m_value; }
    // Shows `value`'s month with it chosen.
    void SetValue(const QDate& value);

    // The grid cell of the chosen day (0 to 41).
    int SelectedCell() const { return m_selCell; }
    QDate FirstCell() const { return m_firstCell; }

    // Timer period and the ticks before an arrow repeats, by mouse button.
    static constexpr int kLeftRepeatMs = 200;
    static constexpr int kOtherRepeatMs = 5;

signals:
    void DateChanged(const QDate& day);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void showMonth();
    void markSelectedDay();
    void stepMonth();
    void arrowPressed(int arrow, Qt::MouseButton button);
    void arrowReleased(int arrow);
    void tick();

    QDate m_value;
    QDate m_monthStart;
    QDate m_firstCell;
    QDate m_selected;
    int m_selCell = 0;
    int m_ticks = 0;
    int m_tickThreshold = 1;
    int m_step = 1;
    bool m_resizing = false;
    std::array<QLabel*, 2> m_arrows{};
    std::array<QWidget*, 2> m_shapes{};
    QLabel* m_month = nullptr;
    std::array<QLabel*, 42> m_days{};
    std::unique_ptr<lw::Timer> m_timer;
};

} // namespace LWEditManager
