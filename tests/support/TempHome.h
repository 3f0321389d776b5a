#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lw::test {

// Points LOTWISE_HOME at a fresh temporary folder for the lifetime of this object,
// so that a test never reads or writes a user's real data or settings.
class TempHome {
public:
    TempHome() : m_old(qgetenv("LOTWISE_HOME")) {
        m_dir.setAutoRemove(true);
        qputenv("LOTWISE_HOME", m_dir.path().toUtf8());
    }
    ~TempHome() {
        if (m_old.isNull())
            qunsetenv("LOTWISE_HOME");
        else
            qputenv("LOTWISE_HOME", m_old);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace lw::test
