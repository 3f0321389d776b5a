/*
 * A status box widget. SetStatus hands each message to StatusLines, shows all of its text in a
 * read-only box with CR LF turned into LF, and scrolls to the end. resizeEvent lays out the group
 * box and the text box in twips converted to pixels.
 */
#include "LWSnipeManager/ui/StatusManager.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace LWSnipeManager {

namespace {

// Twips to pixels.
int px(int twips) { return twips / 15; }

} // namespace

StatusManager::StatusManager(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusManager"));
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("FraStatus"));
    m_text = new QPlainTextEdit(m_frame);
    m_text->setObjectName(QStringLiteral("txtStatus"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    m_text->setFont(font);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(palette);
}

void StatusManager::SetStatus(const QString& status) {
    m_lines.Add(status);
    // The box shows line ends as the text box of the platform writes them.
    QString shown = m_lines.Text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
    m_text->moveCursor(QTextCursor::End);
    // The scroll bar is pushed to its maximum after the cursor moves, so the newest line at the
    // bottom is in view.
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

void StatusManager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The frame's caption border lies above the visible area.
    const int w = width() * 15;
    const int h = height() * 15;
    // For a 300 by 150 pixel widget (4500 by 2250 twips), the frame sits at y -6 and is 300 by 156
    // pixels, and the text box sits at (6, 11) and is 286 by 136 pixels.
    m_frame->setGeometry(0, px(-90), px(w), px(h + 90));
    // While the widget is narrower or lower than 200 twips, the text box keeps its previous
    // geometry.
    if (w - 200 >= 0 && h - 200 >= 0)
        m_text->setGeometry(px(100), px(175), px(w - 200), px(h - 200));
}

} // namespace LWSnipeManager
