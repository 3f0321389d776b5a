#include "platform/ProgramStarter.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace lw {

namespace {

class RealProgramStarter final : public ProgramStarter {
public:
    bool startDetached(const QString& absolutePath, const QStringList& args, qint64* processId) override {
        if (processId)
            *processId = 0;
        if (!QDir::isAbsolutePath(absolutePath)) {
            qWarning().noquote() << "Refused to start a program by a relative path:" << absolutePath;
            return false;
        }
        return QProcess::startDetached(absolutePath, args, QString(), processId);
    }
    bool openUrl(const QString& url) override {
        // QDesktopServices would pull QtGui into a non-GUI library; xdg-open is what it uses.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // A leading '-' would be taken for an option of the opener.
        if (opener.isEmpty() || url.isEmpty() || url.startsWith(u'-'))
            return false;
        return QProcess::startDetached(opener, {url});
    }
};

RealProgramStarter g_real;
std::atomic<ProgramStarter*> g_installed{nullptr};

} // namespace

ProgramStarter& ProgramStarter::instance() {
    ProgramStarter* p = g_installed.load();
    return p ? *p : g_real;
}

void ProgramStarter::setInstance(ProgramStarter* starter) { g_installed.store(starter); }

} // namespace lw
