#include "tests/support/LockHolder.h"

namespace lw::test {

QString LockHolder::program() { return QStringLiteral(LW_LOCK_HOLDER_PROGRAM); }

bool LockHolder::hold(const QString& lockPath) {
    release();
    m_process.setProgram(program());
    m_process.setArguments({lockPath});
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    return m_process.readLine().trimmed() == "LOCKED";
}

void LockHolder::release() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

} // namespace lw::test
