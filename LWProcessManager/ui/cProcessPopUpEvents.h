#pragma once

#include <QObject>
#include <QString>

namespace LWProcessManager {

// Carries the popup menu's commands, and the editor's news of a saved process, to the
// scheduler control: each method only raises its signal.
class cProcessPopUpEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Edit() { emit edit(); }
    void Run() { emit run(); }
    void StopAll() { emit stopAll(); }
    void ShowAll() { emit showAll(); }
    void ProcessUpdated(const QString& key) { emit processUpdated(key); }

signals:
    void edit();
    void run();
    void stopAll();
    void showAll();
    void processUpdated(const QString& key);
};

} // namespace LWProcessManager
