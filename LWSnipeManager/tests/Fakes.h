/*
 * Test doubles for the start-up sequence and its components. A test fills a FakeSharer's name
 * lists, and each of its Get calls builds a new collection of FakeProcess, FakePage, FakeDisplay
 * or FakeViewMenu objects from them. Each logged FakeSharer member writes "Name.Member" into a
 * CallLog and throws lw::Error when the member is listed in failIn. FakeHost writes the start-up
 * windows' calls into a CallLog too, so one shared log lets a test compare the order of host steps
 * and component calls. Its callbacks let a test act at a chosen step: while waiting, on a status
 * text, at LoadData or at ShowForm.
 */
#pragma once

#include "LWSnipeManager/StartUpSequence.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IDownloadable.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/IStatusManager.h"
#include "LWTypeLibrary/IViewMenu.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace LWSnipeManager::test {

// Everything the fakes are asked, in order, as short texts ("Alpha.Execute").
struct CallLog {
    QStringList calls;
    void add(const QString& call) { calls << call; }
    // QStringList::indexOf gives the first match, or -1 when the call never happened, so an order
    // check compares first occurrences only.
    int indexOf(const QString& call) const { return static_cast<int>(calls.indexOf(call)); }
};

class FakeProcess : public LWTypeLibrary::IProcess {
public:
    // The subject defaults to the primary-processes subject; Key, Description and Name all give
    // the same key text.
    FakeProcess(QString key, QString subject = LWTypeLibrary::PrimaryProcessesSubject)
        : m_key(std::move(key)), m_subject(std::move(subject)) {}
    // Execute only counts runs, so a test can tell how often the sequence started this process;
    // Cancel does nothing.
    void Execute() override { ++runs; }
    void Cancel() override {}
    QString Key() const override { return m_key; }
    QString Subject() const override { return m_subject; }
    QString Description() const override { return m_key; }
    QString Name() const override { return m_key; }
    int runs = 0;

private:
    QString m_key, m_subject;
};

class FakePage : public LWTypeLibrary::IConfiguration {
public:
    explicit FakePage(QString name) : m_name(std::move(name)) {}
    void Save() override {}
    void Show() override {}
    void Hide() override {}
    void Move(int, int, int, int) override {}
    void Load() override {}
    void Unload() override {}
    // No widget: a caller that embeds the page gets nullptr.
    QWidget* hWnd() override { return nullptr; }
    QString Name() const override { return m_name; }

private:
    QString m_name;
};

class FakeDisplay : public LWTypeLibrary::IDisplay {
public:
    explicit FakeDisplay(QString key) : m_key(std::move(key)) {}
    QString Key() const override { return m_key; }
    QString Name() const override { return m_key; }
    QString Icon() const override { return {}; }
    // Always reports hidden, whatever Show or Hide was called.
    bool IsVisible() const override { return false; }
    void Show() override {}
    void Unload() override {}
    void Move(int, int, int, int) override {}
    void Hide() override {}

private:
    QString m_key;
};

class FakeViewMenu : public LWTypeLibrary::IViewMenu {
public:
    explicit FakeViewMenu(QString key) : m_key(std::move(key)) {}
    // "*" as the interfaces text, with the key doubling as caption.
    QString Interfaces() const override { return QStringLiteral("*"); }
    QString Caption() const override { return m_key; }
    QString Key() const override { return m_key; }
    void Execute(const QString&, const QString&, LWTypeLibrary::ConnectionPtr, int, int) override {}

private:
    QString m_key;
};

// A component whose offers and failures a test sets up; it logs what it is asked.
class FakeSharer : public LWTypeLibrary::ISharer {
public:
    // With no log, calls are not recorded, but failIn still makes them throw.
    FakeSharer(QString name, CallLog* log = nullptr) : name(std::move(name)), log(log) {}

    QString name;
    CallLog* log;
    // The version reported by Major, Minor and Revision, 1.0.0 unless a test changes it.
    short major = 1, minor = 0, revision = 0;
    QStringList processes, pages, displays, viewMenus;
    QStringList failIn; // member names that raise an error
    LWTypeLibrary::ConnectionPtr connection;
    LWTypeLibrary::cLinker* linker = nullptr;
    int executed = 0, terminated = 0;
    QStringList messages;

    // The count goes up before note, so a Terminate listed in failIn still counts as called.
    void Terminate() override {
        ++terminated;
        note(QStringLiteral("Terminate"));
    }
    // note comes first, so a failing SetLinker leaves the linker pointer unchanged; SetConnection
    // behaves the same.
    void SetLinker(LWTypeLibrary::cLinker* l) override {
        note(QStringLiteral("SetLinker"));
        linker = l;
    }
    void SetConnection(LWTypeLibrary::ConnectionPtr c) override {
        note(QStringLiteral("SetConnection"));
        connection = std::move(c);
    }
    // Each call makes new FakeProcess objects in the order of `processes`, so two calls give equal
    // keys but distinct objects.
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override {
        note(QStringLiteral("GetProcesses"));
        LWTypeLibrary::Collection<LWTypeLibrary::IProcess> c;
        for (const QString& k : processes)
            c.Add(std::make_shared<FakeProcess>(k));
        return c;
    }
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override {
        note(QStringLiteral("GetConfigs"));
        LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> c;
        for (const QString& k : pages)
            c.Add(std::make_shared<FakePage>(k));
        return c;
    }
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override {
        note(QStringLiteral("GetDisplays"));
        LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> c;
        for (const QString& k : displays)
            c.Add(std::make_shared<FakeDisplay>(k));
        return c;
    }
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override {
        note(QStringLiteral("GetViewMenus"));
        LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> c;
        for (const QString& k : viewMenus)
            c.Add(std::make_shared<FakeViewMenu>(k));
        return c;
    }
    short Major() const override { return major; }
    short Minor() const override { return minor; }
    short Revision() const override { return revision; }
    QString Description() const override { return {}; }
    // Unlike Terminate, a failing Execute throws before the count rises, so `executed` counts only
    // successful runs.
    void Execute() override {
        note(QStringLiteral("Execute"));
        ++executed;
    }
    QString Name() const override { return name; }
    // Not passed through note: messages are never logged and never fail.
    void ReceiveMessage(const QString& msg) override { messages << msg; }

private:
    // Logs before it throws, so a failing call still appears in the CallLog; the error carries
    // code 9999 and a text such as "Alpha failed in Execute".
    void note(const QString& member) const {
        if (log)
            log->add(name + QLatin1Char('.') + member);
        if (failIn.contains(member))
            throw lw::Error(9999, name + QStringLiteral(" failed in ") + member, name);
    }
};

// A sharer that also answers as IUpdateable, with UpdateSource giving the source the test passed.
class FakeUpdateableSharer : public FakeSharer, public LWTypeLibrary::IUpdateable {
public:
    FakeUpdateableSharer(QString name, QString source, CallLog* log = nullptr)
        : FakeSharer(std::move(name), log), source(std::move(source)) {}
    QString UpdateSource() const override { return source; }
    QString source;
};

// The windows of the start-up, as a log of what was asked of them.
class FakeHost : public StartUpHost {
public:
    // Holds the log by reference, so the CallLog must outlive the host.
    explicit FakeHost(CallLog& log) : log(log) {}
    CallLog& log;
    QStringList statuses;
    std::function<void(int)> onWait;
    std::function<void(const QString&)> onStatus;
    bool endRequested = false;
    std::function<void()> onShowForm;
    std::function<void(LWTypeLibrary::cLinker&)> onLoadData;
    QStringList loadedProcesses, loadedDisplays, loadedViewMenus;
    LWTypeLibrary::cLinker* linker = nullptr;

    void ShowSplash() override { log.add(QStringLiteral("ShowSplash")); }
    // Statuses go to their own list, not the call log; onStatus runs after the text is stored.
    void SetStatus(const QString& text) override {
        statuses << text;
        if (onStatus)
            onStatus(text);
    }
    bool EndRequested() const override { return endRequested; }
    // Logged with its length, e.g. Wait(500) as "Wait 500", before the test's hook runs.
    void Wait(int ms) override {
        log.add(QStringLiteral("Wait %1").arg(ms));
        if (onWait)
            onWait(ms);
    }
    void LoadMainWindow() override { log.add(QStringLiteral("LoadMainWindow")); }
    // Records the keys in the order given, then keeps the linker's address, which stays valid only
    // while the caller's linker lives.
    void LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& processes,
                  const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                  const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& viewMenus,
                  LWTypeLibrary::cLinker& l) override {
        log.add(QStringLiteral("LoadData"));
        for (const auto& p : processes)
            loadedProcesses << p->Key();
        for (const auto& d : displays)
            loadedDisplays << d->Key();
        for (const auto& v : viewMenus)
            loadedViewMenus << v->Key();
        linker = &l;
        if (onLoadData)
            onLoadData(l);
    }
    void ShowForm() override {
        log.add(QStringLiteral("ShowForm"));
        if (onShowForm)
            onShowForm();
    }
    void Sleep() override { log.add(QStringLiteral("Sleep")); }
    void RunUpdateCheck() override { log.add(QStringLiteral("RunUpdateCheck")); }
    void UnloadSplash() override { log.add(QStringLiteral("UnloadSplash")); }
    void UnloadAllWindows() override { log.add(QStringLiteral("UnloadAllWindows")); }
};

} // namespace LWSnipeManager::test
