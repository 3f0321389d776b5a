#pragma once

#include "launcher/cReqComponent.h"

#include <functional>
#include <vector>

namespace lwlaunch {

// What the program needs at run time beyond itself.
enum class Prerequisite { SQLite, WebEngine, LibZip, Sodium };

// Tells whether a prerequisite is present and usable. Tests inject their own answers.
using PrerequisiteProbe = std::function<bool(Prerequisite)>;

// Looks on this machine: SQLite must load and run SQL, Qt WebEngine's library, helper
// program and resources must be installed, libzip and libsodium must load. Nothing is run or
// fetched. The launcher itself needs none of them, so it starts without them to name them.
bool probePrerequisite(Prerequisite prerequisite);

// The row the prerequisites window shows for a missing prerequisite.
cReqComponent requiredComponent(Prerequisite prerequisite);

// The rows of every prerequisite the probe does not find, in the order above.
std::vector<cReqComponent> missingPrerequisites(const PrerequisiteProbe& probe);

// The launcher's own settings, kept under Software\Lotwise\<section> of the user's
// registry hive. Get returns the default for a missing key, a missing value or an empty one.
QString GetLauncherSetting(const QString& section, const QString& name, const QString& defaultValue);
// False when the value could not be written.
bool SaveLauncherSetting(const QString& section, const QString& name, const QString& value);

// Whether a setting's text reads as true ("True", "true", "-1", a non-zero number).
bool settingIsTrue(const QString& text);

} // namespace lwlaunch
