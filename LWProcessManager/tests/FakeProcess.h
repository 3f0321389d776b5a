/*
 * Stands in for a scheduled process: Execute and Cancel each append a line to a log the caller
 * owns, Execute can be made to throw or to run a hook, and Name defaults to the key followed by "
 * name".
 */
#pragma once

#include "LWTypeLibrary/IProcess.h"
#include "platform/Error.h"

#include <QStringList>
#include <functional>

namespace LWProcessManager::test {

// A process that writes what happens to it into a shared log.
struct FakeProcess : LWTypeLibrary::IProcess {
    FakeProcess(QString key, QString subject, QStringList* log, QString name = QString())
        : key(std::move(key)), subject(std::move(subject)), name(name.isEmpty() ? this->key + " name" : name),
          log(log) {}

    // The log line comes before the throw, so a failing run still shows as executed; the hook runs
    // only when nothing is thrown.
    void Execute() override {
        *log << "exec:" + key;
        if (fails)
            throw lw::Error(91, QStringLiteral("Object variable not set"), key);
        if (onExecute)
            onExecute();
    }
    void Cancel() override { *log << "cancel:" + key; }
    QString Key() const override { return key; }
    QString Subject() const override { return subject; }
    QString Description() const override { return key + " does its work."; }
    QString Name() const override { return name; }

    QString key, subject, name;
    // Not owned: the list must outlive the process.
    QStringList* log;
    bool fails = false;
    std::function<void()> onExecute;
};

} // namespace LWProcessManager::test
