/*
 * Runs the activity bar: a sunken frame holding two gradient block labels whose positions come
 * from an ActivitySlide kept in twips. Reset stops the timer, redraws the blocks for the current
 * height and parks them; BeginDisplay fills in zero settings and starts the timer only for the
 * sliding style, and each tick advances the slide and moves the labels.
 */
#include "LWSnipeManager/ui/dBar.h"

#include "LWSnipeManager/SettingValues.h"
#include "platform/Clock.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace LWSnipeManager {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int BlockWidthPx = 16;
constexpr int SlidingStyle = 3;

// Rounds to the nearest pixel: 200 twips is 13.33 pixels and lands on 13.
int toPixels(int twips) { return static_cast<int>(RoundHalfEven(static_cast<double>(twips) / TwipsPerPixel)); }

// A block that fades towards the side it comes from.
QPixmap blockPicture(const QPalette& palette, int height, bool brightRight) {
    // At least one pixel high, so a bar with no height still gets a pixmap.
    QPixmap picture(BlockWidthPx, std::max(1, height));
    QPainter painter(&picture);
    QLinearGradient fade(0, 0, BlockWidthPx, 0);
    const QColor strong = palette.color(QPalette::Highlight);
    const QColor weak = palette.color(QPalette::Button);
    // With brightRight the button colour is at the left edge and the highlight at the right.
    fade.setColorAt(0, brightRight ? weak : strong);
    fade.setColorAt(1, brightRight ? strong : weak);
    painter.fillRect(picture.rect(), fade);
    return picture;
}

} // namespace

dBar::dBar(QWidget* parent) : QWidget(parent) {
    m_pBar = new QFrame(this);
    m_pBar->setObjectName(QStringLiteral("pBar"));
    m_pBar->setFrameShape(QFrame::Panel);
    m_pBar->setFrameShadow(QFrame::Sunken);
    m_pBar->setAutoFillBackground(true);
    // The blocks belong to the bar, so that the bar hides them where they lie outside it.
    m_pLeft = new QLabel(m_pBar);
    m_pLeft->setObjectName(QStringLiteral("pLeft"));
    m_pRight = new QLabel(m_pBar);
    m_pRight->setObjectName(QStringLiteral("pRight"));
    m_tmrBouncy = lw::Clock::instance().createTimer([this] { tick(); });
    m_pBar->setGeometry(rect());
    Reset();
}

dBar::~dBar() = default;

bool dBar::IsRunning() const { return m_tmrBouncy->isActive(); }

void dBar::resizeEvent(QResizeEvent*) {
    m_pBar->setGeometry(0, 0, width(), height());
    Reset();
}

void dBar::Reset() {
    m_tmrBouncy->stop();
    m_pLeft->setPixmap(blockPicture(palette(), height(), true));
    m_pRight->setPixmap(blockPicture(palette(), height(), false));
    m_pLeft->resize(BlockWidthPx, height());
    m_pRight->resize(BlockWidthPx, height());
    // Park gets the bar's position, its width and the block's width in twips; a 300-pixel bar is
    // 4500 twips.
    m_slide.Park(m_pBar->x() * TwipsPerPixel, m_pBar->width() * TwipsPerPixel, m_pLeft->width() * TwipsPerPixel);
    placeBlocks();
}

void dBar::BeginDisplay() {
    Reset();
    if (m_timing <= 0) // a negative interval is no interval either
        m_timing = ActivitySlide::DefaultInterval;
    if (m_increment == 0)
        m_increment = ActivitySlide::DefaultIncrement;
    if (m_style == 0)
        m_style = 1;
    // Any other style leaves the blocks parked and the timer stopped, so IsRunning stays false.
    if (m_style == SlidingStyle)
        m_tmrBouncy->start(m_timing);
}

void dBar::EndDisplay() { Reset(); }

void dBar::tick() {
    m_slide.Tick(m_increment);
    placeBlocks();
}

void dBar::placeBlocks() {
    m_pLeft->move(toPixels(m_slide.LeftBlock()), 0);
    m_pRight->move(toPixels(m_slide.RightBlock()), 0);
}

} // namespace LWSnipeManager
