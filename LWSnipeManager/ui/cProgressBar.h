#pragma once

#include "LWSnipeManager/ProgressBlocks.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QStatusBar;

namespace LWSnipeManager {

// A drawing surface that keeps what is drawn on it (its image), in pixels. Never shown where
// it serves as a progress bar's surface.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    quint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(quint32 color) { m_foreColor = color; }
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 color);
    // Clears the surface to the back colour.
    void Cls();
    // A filled box with both corners inside it.
    void FillBox(const QPoint& from, const QPoint& to, quint32 color);
    // What is drawn, as large as the surface.
    const QImage& Image() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color(quint32 value) const;
    void fitImage() const;
    mutable QImage m_image;
    quint32 m_foreColor = 0x80000012; // button text
    quint32 m_backColor = 0x8000000F; // button face
};

// A status-bar panel that shows a picture at its left with its text over it.
class StatusBarPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    const QPixmap& Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// A value shown as a row of blocks in one panel of a status bar: drawn on the hidden surface
// `Client`, then handed to the panel `PanelKey` of `Host` as its picture. Draws only when the
// number of filled blocks changes.
class cProgressBar {
public:
    static constexpr quint32 DefaultForeColor = 0x8000000D; // highlight
    static constexpr quint32 DefaultBackColor = 0x8000000F; // button face

    QObject* Client() const;
    // Must be a PictureBox (else lw::Error 13, nothing changes); it is prepared as a hidden
    // surface and fitted to the panel.
    void SetClient(QObject* client);
    QObject* Host() const;
    // Must be a QStatusBar (else lw::Error 13, nothing changes).
    void SetHost(QObject* host);
    const QString& PanelKey() const { return m_panelKey; }
    void SetPanelKey(const QString& key) { m_panelKey = key; }

    int Value() const { return m_range.Value(); }
    void SetValue(int value);
    int Min() const { return m_range.Min(); }
    void SetMin(int min);
    int Max() const { return m_range.Max(); }
    void SetMax(int max);
    quint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(quint32 color);
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 color);
    bool TextOnly() const { return m_textOnly; }
    void SetTextOnly(bool textOnly);

    // Redraws when the number of filled blocks changed; `clearFirst` clears the surface
    // before.
    void Refresh(bool clearFirst = false);
    // Counts the blocks again for the surface's size and redraws.
    void Resize();
    // Fits the surface to the panel, counts the blocks, narrows the surface to whole blocks
    // and redraws.
    void ResizeEx();

    const BlockGeometry& Blocks() const { return m_blocks; }
    int LastBlocks() const { return m_lastBlocks; }

private:
    void CalcBlocks();
    void DrawBlocks();
    StatusBarPanel* panel() const;

    QPointer<PictureBox> m_client;
    QPointer<QStatusBar> m_host;
    QString m_panelKey;
    ProgressRange m_range;
    quint32 m_foreColor = DefaultForeColor;
    quint32 m_backColor = DefaultBackColor;
    bool m_textOnly = false;
    bool m_redrawWhole = false; // the panel has no picture of the blocks
    BlockGeometry m_blocks;
    int m_lastBlocks = 0;
    bool m_resizing = false;
};

} // namespace LWSnipeManager
