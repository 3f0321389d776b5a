#pragma once

#include <QProcess>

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

} // namespace lw::test
