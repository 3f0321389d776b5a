#pragma once

#include "platform/ProcessMark.h"
#include "platform/ProgramStarter.h"

#include <QDir>
#include <vector>

namespace lw::test {

// Records what would have been started or opened, and starts nothing. Like the real one it
// refuses a relative program path.
class RecordingProgramStarter final : public ProgramStarter {
public:
    struct Start {
        QString path;
        QStringList args;
    };

    bool startDetached(const QString& absolutePath, const QStringList& args, QString* processMark) override {
        if (processMark)
            processMark->clear();
        if (!QDir::isAbsolutePath(absolutePath))
            return false;
        starts.push_back({absolutePath, args});
        if (processMark && result)
            *processMark = lw::processMark(processIdGiven).value_or(QString());
        return result;
    }
    bool openUrl(const QString& url) override {
        urls << url;
        return result;
    }

    std::vector<Start> starts;
    QStringList urls;
    bool result = true; // what the calls report
    // The id a start reports for the process it started (a test passes one that runs, or one
    // that has ended); 0: not known.
    qint64 processIdGiven = 0;
};

// Installs a RecordingProgramStarter for its lifetime.
class ScopedProgramStarter {
public:
    ScopedProgramStarter() { ProgramStarter::setInstance(&starter); }
    ~ScopedProgramStarter() { ProgramStarter::setInstance(nullptr); }
    ScopedProgramStarter(const ScopedProgramStarter&) = delete;
    ScopedProgramStarter& operator=(const ScopedProgramStarter&) = delete;
    RecordingProgramStarter starter;
};

} // namespace lw::test
