#include "platform/WorkerPool.h"

#include <QString>
#include <QThreadPool>

namespace lw {

QThreadPool& WorkerPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("LotwiseWork"));
        // The jobs are few and mostly wait; a bound keeps a burst of them from crowding
        // the machine.
        made->setMaxThreadCount(4);
        return made;
    }();
    return *pool;
}

} // namespace lw
