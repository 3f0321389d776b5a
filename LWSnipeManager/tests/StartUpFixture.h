/*
 * Builds each start-up test's sequence from fake components and a fake host that record their
 * calls in one shared log. Tests make components with component(), which keeps them in made;
 * factories() turns these into the list the sequence loads, unless fixedOverride replaces that
 * list. start() then builds and runs a StartUpSequence, letting configure adjust it first.
 */
#pragma once

// The start-up of the main program with fake windows and components, made for each test.
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/ConfigPages.h"
#include "LWSnipeManager/StartUpSequence.h"

#include <QFile>
#include <optional>

namespace LWSnipeManager::test {

class StartUpTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        pages = std::make_shared<ConfigPages>();
        gConfigManager = pages;
    }

    std::shared_ptr<FakeSharer> component(const QString& name) {
        auto c = std::make_shared<FakeSharer>(name, &log);
        made.push_back(c);
        return c;
    }
    std::vector<ComponentFactory> factories() {
        if (fixedOverride)
            return *fixedOverride;
        std::vector<ComponentFactory> list;
        for (const auto& c : made)
            list.push_back({c->name, [c] { return c; }});
        return list;
    }
    StartUpSequence::Outcome start(StartMode mode = StartMode::Run) {
        StartUpSequence sequence(host, factories(), mode);
        // The waiter does nothing with the interval it is given, so no start-up step sleeps.
        sequence.Loader().SetWaiter([](int) {});
        if (configure)
            configure(sequence);
        return sequence.Start();
    }
    // A missing marker file yields a null array, which the tests read as "no crash marker".
    QByteArray crashMarker() const {
        QFile f(CrashMarkerPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CallLog log;
    FakeHost host{log};
    std::shared_ptr<ConfigPages> pages;
    std::vector<std::shared_ptr<FakeSharer>> made;
    std::function<void(StartUpSequence&)> configure;
    std::optional<std::vector<ComponentFactory>> fixedOverride;
};

} // namespace LWSnipeManager::test
