#pragma once

#include <QProcess>
#include <QString>

namespace lw::test {

// Holds an lw::InstanceLock in a child process (the program lw_lock_holder), so a test can
// see how code behaves while another process, such as a running main program, has the lock.
class LockHolder {
public:
    LockHolder() = default;
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Starts the child and waits until it reports; true when it holds the lock.
    bool hold(const QString& lockPath);
    // Ends the child (closing its input) and waits until it is gone, so the lock is free.
    void release();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // The path of the helper program.
    static QString program();

private:
    QProcess m_process;
};

} // namespace lw::test
