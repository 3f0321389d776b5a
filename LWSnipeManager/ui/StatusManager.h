#pragma once

#include "LWSnipeManager/StatusLines.h"
#include "LWTypeLibrary/IStatusManager.h"

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;

namespace LWSnipeManager {

// The status window of the main window: the last 21 status messages, newest at the bottom.
class StatusManager : public QWidget, public LWTypeLibrary::IStatusManager {
    Q_OBJECT
public:
    explicit StatusManager(QWidget* parent = nullptr);

    // The whole text shown (every message followed by CR LF), not just the last message.
    QString Status() const override { return m_lines.Text(); }
    // Adds a message as the newest line; an empty one drops the oldest and adds no line.
    void SetStatus(const QString& status) override;
    // The text box, whose font and colours the main window sets.
    QPlainTextEdit* TextWindow() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StatusLines m_lines;
    QGroupBox* m_frame;
    QPlainTextEdit* m_text;
};

} // namespace LWSnipeManager
