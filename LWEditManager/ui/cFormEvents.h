#pragma once

#include <QObject>

namespace LWEditManager {

// Carries the signals that an editor window has loaded its records and that it is closing
// back to the cEditManager that opened it.
class cFormEvents : public QObject {
    Q_OBJECT
public:
    void Activated() { emit activated(); }
    void DeActivated() { emit deActivated(); }
signals:
    void activated();
    void deActivated();
};

} // namespace LWEditManager
