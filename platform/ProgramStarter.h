#pragma once

#include <QString>
#include <QStringList>

namespace lw {

// The one way code starts another program or opens a document or address with the
// desktop's handler. Tests install a recording fake (tests/support).
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program at `absolutePath`, not waiting for it, in a session of its own, which
    // the processes it starts in turn share unless they leave it. A relative path is refused
    // (false): it would be looked up in a folder that nobody chose. `processMark`, when given,
    // receives the started process's mark (ProcessMark.h; empty when it could not be taken),
    // by which a later run of the program tells whether it, or anything it started, still runs.
    virtual bool startDetached(const QString& absolutePath, const QStringList& args,
                               QString* processMark = nullptr) = 0;
    // Opens `url` (an address or a file path) with the desktop's handler.
    virtual bool openUrl(const QString& url) = 0;

    // The installed starter, or the real one.
    static ProgramStarter& instance();
    // Installs `starter` (not owned); nullptr restores the real one.
    static void setInstance(ProgramStarter* starter);
};

} // namespace lw
