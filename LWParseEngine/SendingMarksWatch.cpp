#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/SendingMarksStore.h"

#include <QList>
#include <QtGlobal>

namespace LWParseEngine::SendingMarks {
namespace {

QList<std::weak_ptr<std::function<void()>>>& watches() {
    static QList<std::weak_ptr<std::function<void()>>> list;
    return list;
}

} // namespace

ChangeWatch::ChangeWatch(std::function<void()> changed)
    : m_changed(std::make_shared<std::function<void()>>(std::move(changed))) {
    watches().append(m_changed);
}

ChangeWatch::~ChangeWatch() {
    watches().removeIf(
        [this](const std::weak_ptr<std::function<void()>>& w) { return w.expired() || w.lock() == m_changed; });
}

namespace detail {

void changed() {
    // A watch may end while it is told.
    const QList<std::weak_ptr<std::function<void()>>> now = watches();
    for (const auto& watch : now)
        if (const auto call = watch.lock()) {
            try {
                (*call)();
            } catch (...) {
                // The change stands; a watch that failed looks again at its next turn.
                qWarning("A watch of the bids being sent failed");
            }
        }
}

} // namespace detail
} // namespace LWParseEngine::SendingMarks
