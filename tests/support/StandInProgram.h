#pragma once

#include "platform/ProcessMark.h"

#include <QFile>
#include <QProcess>
#include <optional>

#include <signal.h>

namespace lw::test {

// A program that runs until the test ends it, standing in for one the program under test
// started (an installer): /bin/cat, reading its input until that is closed.
class StandInProgram {
public:
    StandInProgram() : StandInProgram(QStringLiteral("/bin/cat"), {}) { m_endsWithItsInput = true; }
    // `program` with `args`, working in `workingFolder` (empty: this one's), reading its input
    // from `inputFile` (empty: a pipe from the test), which it keeps open.
    StandInProgram(const QString& program, const QStringList& args, const QString& workingFolder = {},
                   const QString& inputFile = {}) {
        if (!workingFolder.isEmpty())
            m_process.setWorkingDirectory(workingFolder);
        if (!inputFile.isEmpty())
            m_process.setStandardInputFile(inputFile);
        m_process.start(program, args);
        m_process.waitForStarted();
        m_id = m_process.processId();
    }
    ~StandInProgram() { end(); }
    StandInProgram(const StandInProgram&) = delete;
    StandInProgram& operator=(const StandInProgram&) = delete;

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_id; }
    // Ends it and waits until it is gone.
    void end() {
        m_process.closeWriteChannel();
        if (!m_endsWithItsInput)
            m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    qint64 m_id = 0;
    bool m_endsWithItsInput = false;
};

// An installer that hands over to a child and ends at once, as bootstrappers do: script() is a
// shell script that starts a child (which would run ten minutes), writes the child's id to
// `childIdFile` and exits. The test starts the script as the program under test would, and
// ends the child with endChild().
class HandingOverInstaller {
public:
    // How the child runs.
    enum class Child {
        InItsSession,       // a job in the installer's session
        LeavesWorkingThere, // in a session of its own (setsid), working in the installer's folder
        LeavesHoldingAFile, // in a session of its own, working in "/", with the installer's
                            // folder's payload.bin open as its input
    };

    explicit HandingOverInstaller(QString childIdFile, Child child = Child::InItsSession)
        : m_idFile(std::move(childIdFile)), m_child(child) {}
    ~HandingOverInstaller() { endChild(); }
    HandingOverInstaller(const HandingOverInstaller&) = delete;
    HandingOverInstaller& operator=(const HandingOverInstaller&) = delete;

    QByteArray script() const {
        const QByteArray file = QFile::encodeName(m_idFile);
        if (m_child == Child::InItsSession)
            return "#!/bin/sh\n/bin/sleep 600 </dev/null >/dev/null 2>&1 &\necho $! > '" + file + ".part' && mv '" +
                   file + ".part' '" + file + "'\n";
        // The child writes its own id: setsid -f does not tell it.
        return QByteArray("#!/bin/sh\ndir=$(dirname \"$0\")\n") +
               (m_child == Child::LeavesWorkingThere ? "cd \"$dir\"\ninput=/dev/null\n"
                                                     : "cd /\ninput=\"$dir/payload.bin\"\n") +
               "/usr/bin/setsid -f /bin/sh -c 'echo $$ > \"$1.part\" && mv \"$1.part\" \"$1\" && exec /bin/sleep 600' "
               "sh '" +
               file + "' <\"$input\" >/dev/null 2>&1\n";
    }
    // Whether the child has been started (its id written); from then on it is known by its mark.
    bool childStarted() {
        if (m_childMark)
            return true;
        QFile f(m_idFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_childId = f.readAll().trimmed().toLongLong();
        m_childMark = processMark(m_childId);
        return m_childMark.has_value();
    }
    // Whether the child still runs (a child that ended, not yet collected, does not).
    bool childRunning() const {
        if (!m_childMark)
            return false;
        const auto now = processMark(m_childId);
        if (!now || *now != *m_childMark)
            return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_childId));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
    }
    // Ends the child, only while its id is still that child's.
    void endChild() {
        if (childRunning())
            ::kill(static_cast<pid_t>(m_childId), SIGKILL);
    }

private:
    QString m_idFile;
    Child m_child;
    qint64 m_childId = 0;
    std::optional<QString> m_childMark;
};

} // namespace lw::test
