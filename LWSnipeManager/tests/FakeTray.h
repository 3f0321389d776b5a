#pragma once

// A tray that shows nothing and tells what it was asked. Header-only.
#include "LWSnipeManager/SleepMode.h"

#include <QString>

namespace LWSnipeManager::test {

struct FakeTray : TraySeam {
    bool available = true;
    bool shown = false;
    bool executionOn = false;
    bool IsAvailable() const override { return available; }
    void ShowIcon(bool on, const QString&, bool, bool) override {
        shown = true;
        executionOn = on;
    }
    void RemoveIcon() override { shown = false; }
};

} // namespace LWSnipeManager::test
