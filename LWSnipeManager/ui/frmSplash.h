#pragma once

#include <QWidget>

class QLabel;

namespace LWSnipeManager {

// The start-up window: the program's name and one status line.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows " " + text and lets the window repaint before the next, blocking step.
    void SetStatus(const QString& text);

private:
    QLabel* m_status;
};

} // namespace LWSnipeManager
