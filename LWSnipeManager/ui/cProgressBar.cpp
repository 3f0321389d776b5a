/*
 * Draws a block progress bar off screen and shows it as a status-bar panel's picture. PictureBox
 * keeps an image that follows the widget's size; cProgressBar computes block geometry for that
 * surface, fills each block in the fore or back colour, and copies the image into the
 * StatusBarPanel named by PanelKey. Every redrawing setter returns early until SetClient has given
 * it a surface.
 */
#include "LWSnipeManager/ui/cProgressBar.h"

#include "LWSnipeManager/ui/VbColor.h"
#include "platform/Error.h"

#include <QPainter>
#include <QStatusBar>

namespace LWSnipeManager {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

// Colours are resolved against the current palette at each use, so system colours follow palette
// changes.
QColor PictureBox::color(quint32 value) const { return VbColor(value, palette()); }

void PictureBox::SetBackColor(quint32 color) {
    m_backColor = color;
    Cls();
}

// Fitting first makes the fill cover the widget's current size; with an empty size the image is
// null and nothing is filled.
void PictureBox::Cls() {
    fitImage();
    if (!m_image.isNull())
        m_image.fill(color(m_backColor));
    update();
}

void PictureBox::FillBox(const QPoint& from, const QPoint& to, quint32 value) {
    fitImage();
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    // QRect(from, to) includes both corners, so FillBox((2,2),(17,9)) fills 16 by 8 pixels.
    painter.fillRect(QRect(from, to), color(value));
    update();
}

const QImage& PictureBox::Image() const {
    fitImage();
    return m_image;
}

// A hidden widget gets no resize events, so the image follows the size when it is used.
void PictureBox::fitImage() const {
    if (m_image.size() == size())
        return;
    // An empty size drops the image, so what was drawn is lost and a later growth starts from the
    // back colour.
    if (size().isEmpty()) {
        m_image = QImage();
        return;
    }
    // What was drawn stays where it was, as on a surface that keeps its drawing.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(color(m_backColor));
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_image);
    }
    m_image = grown;
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Image());
}

void StatusBarPanel::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void StatusBarPanel::paintEvent(QPaintEvent* event) {
    if (!m_picture.isNull()) {
        QPainter painter(this);
        const QRect inside = contentsRect();
        // Placed 2 pixels in from the contents' left and centred vertically; the label's text is
        // painted afterwards, over it.
        painter.drawPixmap(inside.left() + 2, inside.top() + (inside.height() - m_picture.height()) / 2, m_picture);
    }
    QLabel::paintEvent(event);
}

QObject* cProgressBar::Client() const { return m_client; }

QObject* cProgressBar::Host() const { return m_host; }

void cProgressBar::SetClient(QObject* client) {
    // qobject_cast gives null for a null or foreign object, so both throw before any state
    // changes.
    auto* box = qobject_cast<PictureBox*>(client);
    if (!box)
        throw lw::Error(13, QStringLiteral("Client property must be of type PictureBox."),
                        QStringLiteral("cProgressBar.Client"));
    m_client = box;
    box->SetForeColor(m_foreColor);
    box->SetBackColor(m_backColor);
    // The surface is drawn on but never shown; it only feeds the panel's picture.
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setVisible(false);
    ResizeEx();
}

void cProgressBar::SetHost(QObject* host) {
    auto* bar = qobject_cast<QStatusBar*>(host);
    if (!bar)
        throw lw::Error(13, QStringLiteral("Host property must be of type StatusBar."),
                        QStringLiteral("cProgressBar.Host"));
    m_host = bar;
    if (m_client)
        ResizeEx();
}

void cProgressBar::SetValue(int value) {
    m_range.SetValue(value);
    Refresh();
}

void cProgressBar::SetMin(int min) {
    m_range.SetMin(min);
    Refresh();
}

void cProgressBar::SetMax(int max) {
    m_range.SetMax(max);
    Refresh();
}

void cProgressBar::SetForeColor(quint32 color) {
    m_foreColor = color;
    if (m_client)
        m_client->SetForeColor(color);
    Refresh();
}

void cProgressBar::SetBackColor(quint32 color) {
    m_backColor = color;
    if (m_client)
        m_client->SetBackColor(color);
    Refresh();
}

void cProgressBar::SetTextOnly(bool textOnly) {
    const bool wasTextOnly = m_textOnly;
    m_textOnly = textOnly;
    // Text only: the panel's picture is cleared, and later value changes draw nothing until text
    // only is turned off.
    if (textOnly) {
        if (StatusBarPanel* p = panel())
            p->SetPicture(QPixmap());
        if (m_host)
            m_host->update();
        return;
    }
    // The panel lost its picture while it showed text only: it gets the blocks back even
    // when their number has not changed since.
    if (wasTextOnly)
        m_redrawWhole = true;
    DrawBlocks();
}

void cProgressBar::Refresh(bool clearFirst) {
    if (!m_client)
        return;
    if (clearFirst)
        m_client->Cls();
    DrawBlocks();
}

void cProgressBar::Resize() {
    CalcBlocks();
    Refresh(true);
}

void cProgressBar::ResizeEx() {
    if (m_resizing || !m_client)
        return;
    // Without a host and panel key, the surface keeps its own size; otherwise it is 4 pixels
    // narrower than the panel and 4 lower than the bar, never negative.
    if (m_host && !m_panelKey.isEmpty()) {
        if (StatusBarPanel* p = panel())
            m_client->resize(std::max(0, p->width() - 4), std::max(0, m_host->height() - 4));
    }
    CalcBlocks();
    const int width = m_client->width();
    m_blocks = TrimToWholeBlocks(m_blocks, width);
    // The surface has no border: its outer width is its inner width.
    m_resizing = true;
    m_client->resize(m_blocks.total(), m_client->height());
    m_resizing = false;
    Refresh(true);
}

void cProgressBar::CalcBlocks() {
    if (m_client)
        m_blocks = LWSnipeManager::CalcBlocks(m_client->width(), m_client->height());
}

void cProgressBar::DrawBlocks() {
    if (m_textOnly || !m_client)
        return;
    // When the filled count equals the one last drawn, nothing is drawn unless m_redrawWhole asks
    // for the whole row.
    const int filled = FilledBlocks(m_range.Value(), m_range.Min(), m_range.Max(), m_blocks.count);
    if (filled == m_lastBlocks && !m_redrawWhole)
        return;
    m_lastBlocks = filled;
    m_redrawWhole = false;
    // Each box spans x to x + width inclusive, so it is one pixel wider than m_blocks.width, and
    // exactly m_blocks.height high.
    int x = BlockGeometry::Margin;
    const int top = BlockGeometry::Margin;
    const int bottom = BlockGeometry::Margin + m_blocks.height - 1;
    for (int i = 0; i < m_blocks.count; ++i) {
        m_client->FillBox(QPoint(x, top), QPoint(x + m_blocks.width, bottom), i < filled ? m_foreColor : m_backColor);
        x += m_blocks.step();
    }
    // The panel gets a copy of the whole surface once every block is filled.
    if (StatusBarPanel* p = panel())
        p->SetPicture(QPixmap::fromImage(m_client->Image()));
}

StatusBarPanel* cProgressBar::panel() const {
    if (!m_host || m_panelKey.isEmpty())
        return nullptr;
    // Found by object name among the host's descendants on each call, so a renamed or removed
    // panel just stops getting pictures.
    return m_host->findChild<StatusBarPanel*>(m_panelKey);
}

} // namespace LWSnipeManager
