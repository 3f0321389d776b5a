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
    StandInProgram() {
        m_process.start(QStringLiteral("/bin/cat"), {});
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
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    qint64 m_id = 0;
};

// An installer that hands over to a child and ends at once, as bootstrappers do: script() is a
// shell script that starts a child (which would run ten minutes), writes the child's id to
// `childIdFile` and exits. The test starts the script as the program under test would, and
// ends the child with endChild().
class HandingOverInstaller {
public:
    explicit HandingOverInstaller(QString childIdFile) : m_idFile(std::move(childIdFile)) {}
    ~HandingOverInstaller() { endChild(); }
    HandingOverInstaller(const HandingOverInstaller&) = delete;
    HandingOverInstaller& operator=(const HandingOverInstaller&) = delete;

    QByteArray script() const {
        const QByteArray file = QFile::encodeName(m_idFile);
        return "#!/bin/sh\n/bin/sleep 600 </dev/null >/dev/null 2>&1 &\necho $! > '" + file + ".part' && mv '" + file +
               ".part' '" + file + "'\n";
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
    qint64 m_childId = 0;
    std::optional<QString> m_childMark;
};

} // namespace lw::test
