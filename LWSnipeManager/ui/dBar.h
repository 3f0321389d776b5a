#pragma once

#include "LWSnipeManager/ProgressBlocks.h"

#include <QWidget>
#include <memory>

class QFrame;
class QLabel;

namespace lw {
class Timer;
}

namespace LWSnipeManager {

// The activity bar: shows that something is going on without telling how much. While it
// runs, two blocks slide across the bar in opposite directions, each jumping back to its
// own side once it has crossed. Positions are kept in twips (15 to a pixel); the ticks come
// from the process clock's timer.
class dBar : public QWidget {
    Q_OBJECT
public:
    explicit dBar(QWidget* parent = nullptr);
    ~dBar() override;

    // 3 is the sliding display; 0 becomes 1 when the display begins; other styles show nothing.
    void SetStyle(int style) { m_style = style; }
    // Milliseconds between ticks; 0 becomes 50 when the display begins.
    void SetTimimg(short ms) { m_timing = ms; }
    // Twips a block moves per tick; 0 becomes 200 when the display begins.
    void SetIncrement(short twips) { m_increment = twips; }
    int Style() const { return m_style; }
    short Timimg() const { return m_timing; }
    short Increment() const { return m_increment; }

    // Starts the display from the parked blocks.
    void BeginDisplay();
    // Stops the display and parks both blocks.
    void EndDisplay();
    bool IsRunning() const;

    // Where the blocks are, in twips from the bar's left.
    const ActivitySlide& Slide() const { return m_slide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Reset();
    void tick();
    void placeBlocks();

    QFrame* m_pBar;
    QLabel* m_pLeft;
    QLabel* m_pRight;
    std::unique_ptr<lw::Timer> m_tmrBouncy;
    ActivitySlide m_slide;
    int m_style = 0;
    short m_timing = 0;
    short m_increment = 0;
};

} // namespace LWSnipeManager
