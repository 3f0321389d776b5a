/*
 * Draws a fixed-size month calendar laid out in twips: two arrow labels over grey press shapes, a
 * month caption, a Mon-to-Sun header row, and a grid of DateChoice::kCells day labels with painted
 * grid lines. Four members carry the state: m_monthStart, m_firstCell (the date in cell 0),
 * m_selected and m_selCell. showMonth refills the numbers and greys days outside the month, and
 * markSelectedDay turns the selected cell red and emits DateChanged. Mouse events on the child
 * labels reach eventFilter: arrows step the month and start a repeat timer, and a press on a day
 * cell calls SetValue.
 */
#include "LWEditManager/ui/tCal.h"

#include "LWEditManager/DateChoice.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace LWEditManager {
namespace {

// The design is measured in twips; 15 twips make a pixel at 96 dots per inch.
constexpr int px(int twips) { return twips / 15; }
// Integer division gives 2055/15 = 137 and 1980/15 = 132, so the widget is 137 by 132 pixels.
constexpr QSize kSize(px(2055), px(1980));
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kDark(0x40, 0x40, 0x40);

// Changes only the text role, so any background a label fills keeps its colour.
void colourText(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QFont sized(double points, bool bold = false) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Today's date comes from lw::Clock, so an injected clock decides the first month shown.
// markSelectedDay emits DateChanged here before anything can have connected. m_value is left
// untouched until SetValue or a month step.
tCal::tCal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tCal"));
    layoutControls();
    const QDateTime now = lw::Clock::instance().now();
    m_monthStart = DateChoice::FirstOfMonth(now.date());
    m_selected = now.date();
    showMonth();
    markSelectedDay();
}

tCal::~tCal() = default;

void tCal::layoutControls() {
    setFixedSize(kSize);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // In pixels, the arrows start at 3 and 119, and the press shapes at 3 and 122.
    const int arrowX[2] = {45, 1785};
    const int shapeX[2] = {45, 1830};
    const char* const arrowText[2] = {"\u25C0", "\u25B6"}; // left and right triangles
    for (int i = 0; i < 2; ++i) {
        auto* shape = new QWidget(this);
        shape->setObjectName(QStringLiteral("UDshape_%1").arg(i));
        shape->setGeometry(px(shapeX[i]), px(45), px(165), px(240));
        shape->setAutoFillBackground(true);
        QPalette sp = shape->palette();
        sp.setColor(QPalette::Window, kGrey);
        shape->setPalette(sp);
        shape->hide();
        m_shapes[i] = shape;
        auto* arrow = new QLabel(QString::fromUtf8(arrowText[i]), this);
        arrow->setObjectName(QStringLiteral("labUD_%1").arg(i));
        arrow->setFont(sized(12));
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setGeometry(px(arrowX[i]), px(15), px(225), px(300));
        // Presses on the arrows and day labels are handled in eventFilter, not in the labels
        // themselves.
        arrow->installEventFilter(this);
        m_arrows[i] = arrow;
    }
    m_month = new QLabel(this);
    m_month->setObjectName(QStringLiteral("labMonth"));
    m_month->setFont(sized(9, true));
    m_month->setAlignment(Qt::AlignCenter);
    // The caption fills the gap between the arrows, from 240 to 1785 twips, which is 16 to 119
    // pixels.
    m_month->setGeometry(px(240), px(45), px(1785 - 240), px(240));

    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int c = 0; c < DateChoice::kColumns; ++c) {
        auto* day = new QLabel(QString::fromLatin1(names[c]), this);
        day->setObjectName(QStringLiteral("labDay_%1").arg(c));
        day->setFont(sized(6));
        day->setAlignment(Qt::AlignCenter);
        day->setAutoFillBackground(true);
        QPalette dp = day->palette();
        dp.setColor(QPalette::Window, kDark);
        dp.setColor(QPalette::WindowText, Qt::white);
        day->setPalette(dp);
        // Headers are 315 twips wide but start 285 apart, so neighbours overlap. Column 1, for
        // example, starts at px(300) = 20.
        day->setGeometry(px(15 + 285 * c), px(315), px(315), px(180));
    }
    for (int k = 0; k < DateChoice::kCells; ++k) {
        // Cells run row by row: cell k sits in row k / kColumns and column k % kColumns.
        const int r = k / DateChoice::kColumns, c = k % DateChoice::kColumns;
        auto* number = new QLabel(this);
        number->setObjectName(QStringLiteral("labDayNo_%1").arg(k));
        number->setFont(sized(8.25));
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(px(45 + 285 * c), px(525 + 240 * r), px(255), px(195));
        number->installEventFilter(this);
        m_days[k] = number;
    }
}

// The lines fall between day cells, at 495 + 240r twips across and 15 + 285c twips down, and the
// black rectangle outlines the widget.
void tCal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(kGrey);
    for (int r = 1; r <= 5; ++r)
        painter.drawLine(px(15), px(495 + 240 * r), px(2040), px(495 + 240 * r));
    for (int c = 1; c <= 6; ++c)
        painter.drawLine(px(15 + 285 * c), px(495), px(15 + 285 * c), px(1960));
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, px(2040), px(1965));
}

// Any other size is undone. m_resizing stops the resize below from recursing through a nested
// resize event.
void tCal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_resizing || size() == kSize)
        return;
    m_resizing = true;
    resize(kSize);
    m_resizing = false;
}

// An invalid date is ignored and leaves the calendar as it was.
void tCal::SetValue(const QDate& value) {
    if (!value.isValid())
        return;
    m_value = value;
    m_monthStart = DateChoice::FirstOfMonth(value);
    m_selected = value;
    showMonth();
    markSelectedDay();
}

// m_selCell may fall outside the grid when the selected day is not among the cells shown.
void tCal::showMonth() {
    m_firstCell = DateChoice::FirstCell(m_monthStart);
    m_month->setText(DateChoice::MonthCaption(m_monthStart));
    m_selCell = DateChoice::CellOf(m_firstCell, m_selected);
    for (int k = 0; k < DateChoice::kCells; ++k) {
        const QDate day = m_firstCell.addDays(k);
        m_days[k]->setText(DateChoice::TwoDigits(day.day()));
        colourText(m_days[k], day.month() == m_monthStart.month() ? QColor(Qt::black) : kGrey);
    }
}

// Only a cell inside the grid turns red, but DateChanged is emitted in every case.
void tCal::markSelectedDay() {
    m_selCell = DateChoice::CellOf(m_firstCell, m_selected);
    if (m_selCell >= 0 && m_selCell < DateChoice::kCells)
        colourText(m_days[m_selCell], QColor(0xFF, 0, 0));
    emit DateChanged(m_selected);
}

// Suppose the selected day sits in cell 10. After a step, the selection becomes the new
// m_firstCell plus 10 days, which is the same grid position rather than the same day of the month.
void tCal::stepMonth() {
    m_monthStart = m_monthStart.addMonths(m_step);
    const int cell = m_selCell;
    showMonth();
    // The chosen day keeps its place in the grid, and is what the calendar's value is.
    m_selCell = cell;
    m_selected = m_firstCell.addDays(cell);
    m_value = m_selected;
    markSelectedDay();
}

// The first step happens at once. A left button waits more than 1 tick before repeating, and any
// other button more than 5. The single timer is created once and reused.
void tCal::arrowPressed(int arrow, Qt::MouseButton button) {
    m_shapes[arrow]->show();
    m_arrows[arrow]->raise();
    const bool left = button == Qt::LeftButton;
    m_tickThreshold = left ? 1 : 5;
    m_step = arrow == 0 ? -1 : 1;
    stepMonth();
    m_ticks = 0;
    if (!m_timer)
        m_timer = lw::Clock::instance().createTimer([this] { tick(); });
    m_timer->start(left ? kLeftRepeatMs : kOtherRepeatMs);
}

// Stops repeating; m_ticks is reset on the next press.
void tCal::arrowReleased(int arrow) {
    m_shapes[arrow]->hide();
    if (m_timer)
        m_timer->stop();
}

void tCal::tick() {
    if (++m_ticks > m_tickThreshold)
        stepMonth();
}

// Double clicks count as presses, so a double click on an arrow steps again. Day cells act only on
// a press, and other events on them go to the base class. Returning true consumes the event.
bool tCal::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    const auto button = static_cast<QMouseEvent*>(event)->button();
    for (int i = 0; i < 2; ++i)
        if (watched == m_arrows[i]) {
            if (type == QEvent::MouseButtonRelease)
                arrowReleased(i);
            else
                arrowPressed(i, button);
            return true;
        }
    if (type == QEvent::MouseButtonPress)
        for (int k = 0; k < DateChoice::kCells; ++k)
            if (watched == m_days[k]) {
                SetValue(m_firstCell.addDays(k));
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

} // namespace LWEditManager
