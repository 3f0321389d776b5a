#include "LWParseEngine/MaskedPages.h"

#include "LWParseEngine/mMain.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <memory>
#include <utility>

namespace LWParseEngine::MaskedPages {
namespace {

struct Job {
    QString page;
    QString secret;
    QString reportPath;
    Shown shown;
    // Set by the worker, read once `done` is.
    std::optional<QString> masked;
    QString notKept;
    bool done = false;
};

struct State {
    QMutex mutex;
    QWaitCondition finished;
    int running = 0;
    std::function<void()> hook;
    // Handed in and not shown yet, in the order they came. The window's thread's alone.
    std::deque<std::shared_ptr<Job>> waiting;
};

// Never destroyed: a worker may end after the program's statics are gone.
State& state() {
    static State* s = new State;
    return *s;
}

void mask(Job& job) {
    std::function<void()> hook;
    {
        QMutexLocker lock(&state().mutex);
        hook = state().hook;
    }
    if (hook)
        hook();
    try {
        job.masked = mMain::Masked(job.page, job.secret);
    } catch (...) {
        // Nothing unmasked may be shown or kept (memory ran out on a large page).
        job.notKept = QStringLiteral("The site's answer could not be masked, so it is neither shown nor kept.");
    }
    job.page.clear();
    job.secret.clear();
    if (job.masked && !job.reportPath.isEmpty()) {
        try {
            job.notKept = mMain::KeepReport(*job.masked, job.reportPath);
        } catch (...) {
            job.notKept = QStringLiteral("The page could not be kept in %1.").arg(job.reportPath);
        }
    }
}

void show(Job& job) {
    try {
        job.shown(job.masked, job.notKept);
    } catch (...) {
        // The outcome is written already; a page that could not be shown costs nothing more.
    }
}

void showMasked() {
    State& s = state();
    while (!s.waiting.empty()) {
        const std::shared_ptr<Job> job = s.waiting.front();
        {
            QMutexLocker lock(&s.mutex);
            if (!job->done)
                return;
        }
        s.waiting.pop_front();
        show(*job);
    }
}

} // namespace

void MaskThenShow(const QString& page, const QString& secret, const QString& reportPath, Shown shown) {
    auto job = std::make_shared<Job>();
    job->page = page;
    job->secret = secret;
    job->reportPath = reportPath;
    job->shown = std::move(shown);
    State& s = state();
    if (!QCoreApplication::instance()) {
        mask(*job);
        show(*job);
        return;
    }
    s.waiting.push_back(job);
    {
        QMutexLocker lock(&s.mutex);
        ++s.running;
    }
    lw::WorkerPool().start([job] {
        mask(*job);
        State& st = state();
        {
            QMutexLocker lock(&st.mutex);
            job->done = true;
            --st.running;
            st.finished.wakeAll();
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, showMasked, Qt::QueuedConnection);
    });
}

int Pending() { return int(state().waiting.size()); }

void FinishBeforeEnd() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    while (s.running > 0)
        s.finished.wait(&s.mutex);
}

void SetMaskStartHookForTesting(std::function<void()> hook) {
    QMutexLocker lock(&state().mutex);
    state().hook = std::move(hook);
}

} // namespace LWParseEngine::MaskedPages
