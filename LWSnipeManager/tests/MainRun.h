#pragma once

// The real program in a process of its own, as the launcher starts it. Header-only.
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

namespace LWSnipeManager::test {

// The program in a process of its own, as the launcher starts it, with LOTWISE_HOME `home`.
class MainRun {
public:
    explicit MainRun(const lw::test::TempHome& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOTWISE_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~MainRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // True once it says it runs, with the line whole.
    bool start() {
        m_process.start(QStringLiteral(LW_MAIN_PROGRAM), {"RUN"});
        return m_process.waitForStarted(10000) && lw::test::waitFor(
                                                      [&] {
                                                          m_out += m_process.readAllStandardOutput();
                                                          return m_out.contains("Lotwise is running:") &&
                                                                 m_out.endsWith('\n');
                                                      },
                                                      60000);
    }
    QProcess& process() { return m_process; }
    const QByteArray& output() const { return m_out; }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace LWSnipeManager::test
