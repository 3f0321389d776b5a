#pragma once

#include "platform/Folders.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

namespace lw::test {

// Points LOTWISE_HOME at a fresh temporary folder for the lifetime of this object,
// so that a test never reads or writes a user's real data or settings. The spare copies
// (lw::spareFolders) go into folders of its own as well, outside the data folder: a runtime
// folder, a standard runtime folder that is not there, and a stand-in for /var/tmp (sparePlace).
class TempHome {
public:
    TempHome() : m_old(qgetenv("LOTWISE_HOME")) {
        m_dir.setAutoRemove(true);
        qputenv("LOTWISE_HOME", m_dir.path().toUtf8());
        for (const char* place : {"runtime", "var-tmp"})
            lw::ensurePrivateFolder(sparePlace(QLatin1String(place)));
        m_oldSpare = lw::setSparePlacesForTesting(lw::SparePlaces{sparePlace(QStringLiteral("runtime")),
                                                                  sparePlace(QStringLiteral("run-user")),
                                                                  sparePlace(QStringLiteral("var-tmp"))});
    }
    ~TempHome() {
        lw::setSparePlacesForTesting(m_oldSpare);
        if (m_old.isNull())
            qunsetenv("LOTWISE_HOME");
        else
            qputenv("LOTWISE_HOME", m_old);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // A place of its own for spare copies (a folder outside the data folder), not made.
    QString sparePlace(const QString& name) const { return m_spare.filePath(name); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_spare; // not inside the data folder, which a test may fill
    QByteArray m_old;
    std::optional<lw::SparePlaces> m_oldSpare;
};

} // namespace lw::test
