#pragma once

#include "LWTypeLibrary/Collection.h"

#include <QString>
#include <memory>

namespace LWTypeLibrary {

// Scheduling classes a process may name as its Subject.
inline const QString PrimaryProcessesSubject = QStringLiteral("Primary Processes");
inline const QString SystemProcessesSubject = QStringLiteral("System Processes");

// A schedulable process. A queued process reports the end of its run through
// cLinker::ProcessComplete with its own key.
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual void Execute() = 0;
    virtual void Cancel() = 0;
    virtual QString Key() const = 0;     // upper-case word, unique in the system
    virtual QString Subject() const = 0; // scheduling class
    virtual QString Description() const = 0;
    virtual QString Name() const = 0;
};
using IProcessPtr = std::shared_ptr<IProcess>;

// The scheduler.
class IProcessManager {
public:
    virtual ~IProcessManager() = default;
    virtual void Add(IProcessPtr process) = 0;
    virtual void Remove(const QString& key) = 0;
    virtual void Cancel() = 0;
    virtual void Execute(const QString& key) = 0;
    virtual void ProcessComplete(const QString& key) = 0;
};

} // namespace LWTypeLibrary
