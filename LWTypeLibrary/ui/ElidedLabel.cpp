/*
 * Draws a QLabel's text cut at its right end to the width it has. It reports no preferred width,
 * so a layout can squeeze it. When the text is cut and no tooltip was set, hovering shows the
 * whole text. ShownText is shared by painting and the tooltip check, so both agree on what is cut.
 */
#include "LWTypeLibrary/ui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>

namespace LWTypeLibrary {

// The margin is taken off each side inside the contents rectangle, matching where QLabel itself
// places text.
QRect ElidedLabel::textArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

QString ElidedLabel::ShownText() const {
    // A label squeezed below its margins gives a negative width, which is clamped to 0.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, textArea().width()));
}

// A width of 0 lets the layout give the label less than its text; the height stays QLabel's.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

bool ElidedLabel::event(QEvent* event) {
    // A cut text is read whole in its tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = ShownText();
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event is taken either way, so QLabel does not handle the tooltip itself.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    // The palette comes from the widget's state, so the disabled colours apply when isEnabled is
    // false.
    option.initFrom(this);
    style()->drawItemText(&painter, textArea(), QStyle::visualAlignment(layoutDirection(), alignment()), option.palette,
                          isEnabled(), ShownText(), foregroundRole());
}

} // namespace LWTypeLibrary
