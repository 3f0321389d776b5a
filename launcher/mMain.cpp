#include "launcher/mMain.h"

#include "launcher/FileHelpers.h"
#include "launcher/LauncherWindows.h"
#include "launcher/cComponent.h"
#include "platform/Error.h"
#include "platform/ProductSite.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/StartPassedMark.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <vector>

namespace lwlaunch {
namespace {

const QString kSource = QStringLiteral("lwlaunch");
constexpr int kMainWaitTries = 15;
constexpr int kMainWaitMs = 1000;

[[noreturn]] void raise(long number, const QString& text) { throw lw::Error(number, text, kSource); }

} // namespace

mMain::mMain(Options options)
    : m_options(std::move(options)), m_selfLock(lw::InstanceLock::launcherLockPath(m_options.folders.data)) {}

mMain::~mMain() = default;

void mMain::showLauncherError(const QString& description) {
    lw::Prompter::instance().message(description, QStringLiteral("Launcher Error"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Critical);
}

void mMain::reportingErrors(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const lw::Error& e) {
        showLauncherError(e.description());
    } catch (const std::exception& e) {
        showLauncherError(QString::fromLocal8Bit(e.what()));
    }
}

bool mMain::Main() {
    bool windowOpen = false;
    reportingErrors([&] {
        if (!m_selfLock.tryLock())
            raise(121, QStringLiteral("Another Instance of Lotwise Loader is Already Running.  It is probably "
                                      "waiting for the Main program to become available.        "));
        if (!CheckPrerequisites()) {
            windowOpen = true;
            return;
        }
        WaitForMain();
        ErrorLogCheck();
        ApplyPendingUpdates();
        StartMain();
    });
    return windowOpen;
}

bool mMain::CheckPrerequisites() {
    if (settingIsTrue(
            GetLauncherSetting(QStringLiteral("Launcher"), QStringLiteral("Confirmed"), QStringLiteral("False"))))
        return true;
    const std::vector<cReqComponent> missing = missingPrerequisites(m_options.probe);
    if (missing.empty()) {
        // Only spares later starts the checks: a setting that cannot be written must not
        // keep the program from starting.
        SaveLauncherSetting(QStringLiteral("Launcher"), QStringLiteral("Confirmed"), QStringLiteral("True"));
        return true;
    }
    // Also for whoever started the launcher from a terminal, or without a screen to see it.
    for (const cReqComponent& row : missing)
        qWarning("Lotwise cannot start without %s: install the Debian package %s.", qPrintable(row.Name),
                 qPrintable(row.Package));
    m_options.windows->showPrerequisites(*this, missing);
    return false;
}

void mMain::waitMs(int ms) const {
    if (m_options.sleep)
        m_options.sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

void mMain::WaitForMain() {
    if (!QFileInfo(m_options.folders.mainProgram()).isFile())
        raise(121, QStringLiteral("You seem to be missing the main executable for this program.  Please download a "
                                  "new copy at: ") +
                       productSite());
    // The running main program holds this lock; once we can take it, the program has ended.
    lw::InstanceLock mainLock(lw::InstanceLock::mainProgramLockPath(m_options.folders.data));
    for (int tries = 0; tries < kMainWaitTries; ++tries) {
        QCoreApplication::processEvents();
        if (mainLock.tryLock()) {
            mainLock.unlock();
            return;
        }
        waitMs(kMainWaitMs);
    }
    raise(122, QStringLiteral("Lotwise is currently running and cannot have more than one instance open at a time.  "
                              "If its window is not visible, open it from its icon in the system tray (or the "
                              "taskbar) and close it there; if it does not answer, end the process \"main\" with "
                              "the desktop's system monitor."));
}

void mMain::ErrorLogCheck() {
    try {
        const QString marker = m_options.folders.errorLog();
        const QString passed = m_options.folders.startPassedMark();
        // Only the file the main program writes is its mark: a folder or a link of that name
        // (made by hand, or by anything else) tells nothing of how its last start ended.
        const QFileInfo passedInfo(passed);
        const bool startPassed = passedInfo.isFile() && !passedInfo.isSymLink();
        if (FileExists(marker)) {
            try {
                m_options.windows->showErrorWindow(*this);
            } catch (...) {
            }
            QFile::remove(marker);
        } else if (startPassed) {
            // The last start brought the components up: the backups of the last installation
            // are no longer wanted.
            EmptyFolder(m_options.folders.backup());
        }
        // Without either, the last start ended before its components were up (a database held
        // by another program, another instance, a signal): nothing tells yet whether the
        // installed files work, so their backups and the roll-back stay. Whatever stands at
        // the mark's place goes, so that the next start can leave its mark there.
        lw::removeStartPassedMark(m_options.folders.data);
    } catch (...) {
    }
}

void mMain::ApplyPendingUpdates() {
    handleRecords(m_options.folders.temp(), &mMain::obeyRecord,
                  QStringLiteral("Some component updates were not installed:"));
}

void mMain::handleRecords(const QString& folder, RecordHandler handle, const QString& heading) {
    EnsureFolder(folder);
    // The whole list is taken before any record is handled, so that a record moved while
    // handling does not change what is handled.
    std::vector<std::unique_ptr<cComponent>> components;
    for (const QString& record : ListRecords(folder)) {
        components.push_back(std::make_unique<cComponent>(m_options.folders));
        components.back()->DataFile = record;
    }
    QStringList problems;
    for (const auto& component : components)
        (this->*handle)(*component, problems);
    reportProblems(problems, heading);
}

void mMain::obeyRecord(cComponent& component, QStringList& problems) {
    component.Load();
    if (!component.isLoaded()) {
        // Nothing can be done with a record that cannot be read.
        QFile::remove(component.DataFile);
        return;
    }
    const QString refused = component.updateRefusal();
    if (!refused.isEmpty()) {
        setAside(component.DataFile, component, refused, problems);
        return;
    }
    try {
        if (!component.Update()) {
            const QString why = component.failure();
            component.RollBack();
            setAside(component.currentDataFile(), component, why + QStringLiteral("; the previous file was kept"),
                     problems);
            return;
        }
    } catch (const lw::Error& e) {
        setAside(component.currentDataFile(), component, e.description(), problems);
        return;
    }
    // A record whose file replaced another now lies in BACKUP/; any other is done with.
    if (FileExists(component.DataFile))
        QFile::remove(component.DataFile);
}

void mMain::RollBackAll() {
    handleRecords(m_options.folders.backup(), &mMain::rollBackRecord,
                  QStringLiteral("Some components could not be rolled back:"));
}

void mMain::rollBackRecord(cComponent& component, QStringList& problems) {
    component.Load();
    if (!component.isLoaded()) {
        keepOnOffer(
            component,
            QStringLiteral("its install record %1 cannot be read").arg(QDir::toNativeSeparators(component.DataFile)),
            problems);
        return;
    }
    if (!component.refusal().isEmpty()) {
        setAside(component.DataFile, component, component.refusal(), problems);
        return;
    }
    try {
        component.RollBack();
    } catch (const lw::Error& e) {
        keepOnOffer(component, e.description(), problems);
        return;
    }
    if (FileExists(component.DataFile))
        QFile::remove(component.DataFile);
}

void mMain::keepOnOffer(const cComponent& component, const QString& reason, QStringList& problems) {
    // The record stays in BACKUP/: the roll-back is offered again after the next failed start,
    // once the backup may have been put right.
    problems << QStringLiteral("%1 was not rolled back: %2.  Nothing of it was changed, and its roll-back is "
                               "offered again after the next failed start.")
                    .arg(recordName(component, component.DataFile), reason);
}

QString mMain::recordName(const cComponent& component, const QString& recordFile) {
    return component.name().isEmpty() ? QFileInfo(recordFile).completeBaseName() : component.name();
}

void mMain::setAside(const QString& recordFile, const cComponent& component, const QString& reason,
                     QStringList& problems) {
    // A record left where it was would be tried again at every start and fail again.
    const QString aside = m_options.folders.aside() + QLatin1Char('/') + QFileInfo(recordFile).fileName();
    bool moved = false;
    try {
        EnsureFolder(m_options.folders.aside());
        moved = SafeRename(recordFile, aside);
    } catch (const lw::Error&) {
    }
    if (!moved)
        QFile::remove(recordFile);
    problems << QStringLiteral("%1: %2.  The install record %3.")
                    .arg(recordName(component, recordFile), reason,
                         moved ? QStringLiteral("was moved to ") + QDir::toNativeSeparators(aside)
                               : QStringLiteral("could not be kept and was removed"));
}

void mMain::reportProblems(const QStringList& problems, const QString& what) const {
    if (problems.isEmpty())
        return;
    lw::Prompter::instance().message(what + QStringLiteral("\n\n") + problems.join(QStringLiteral("\n\n")),
                                     QStringLiteral("Component Update"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

void mMain::StartMain() {
    const QString program = m_options.folders.mainProgram();
    if (!lw::ProgramStarter::instance().startDetached(program, {QStringLiteral("RUN")}))
        raise(53, QStringLiteral("Lotwise could not be started: %1").arg(QDir::toNativeSeparators(program)));
}

bool mMain::backupHasRecords() const { return !ListRecords(m_options.folders.backup()).isEmpty(); }

QString mMain::productSite() const {
    return GetLauncherSetting(QStringLiteral("Launcher"), QStringLiteral("ProductSite"), lw::defaultProductSite());
}

bool mMain::IgnoreWarnings() {
    lw::Prompter& prompter = lw::Prompter::instance();
    if (prompter.message(QStringLiteral("This will run Lotwise without downloading the necessary components.  You "
                                        "should only do this if you've looked at the required components and are "
                                        "sure you already have them installed on your computer.  Are you sure you "
                                        "want to continue?"),
                         QStringLiteral("Continue without Components"), lw::PromptButtons::YesNo,
                         lw::PromptIcon::Warning) != lw::PromptAnswer::Yes)
        return false;
    if (prompter.message(QStringLiteral("Okay, we'll trust you and go ahead anyway.  Would you like to turn off this "
                                        "component checking so you don't get this message every time you run "
                                        "Lotwise?"),
                         QStringLiteral("Turn off Component Checks"), lw::PromptButtons::YesNo,
                         lw::PromptIcon::Question) == lw::PromptAnswer::Yes)
        SaveLauncherSetting(QStringLiteral("Launcher"), QStringLiteral("Confirmed"), QStringLiteral("True"));
    reportingErrors([this] {
        WaitForMain();
        ApplyPendingUpdates();
        StartMain();
    });
    return true;
}

} // namespace lwlaunch
