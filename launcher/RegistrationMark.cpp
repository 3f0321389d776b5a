/*
 * Builds the local-machine registry key for a component's registration mark, then deletes that
 * key.
 */
#include "launcher/RegistrationMark.h"

#include "platform/Registry.h"

#include <QFileInfo>

namespace lwlaunch {

QString registrationMarkKey(const QString& componentPath) {
    // The folder is dropped, e.g. a/b/plug.dll gives …\Components\plug.
    return QStringLiteral("Software\\Lotwise\\Components\\") + QFileInfo(componentPath).completeBaseName();
}

void clearRegistrationMark(const QString& componentPath) {
    lw::Registry::deleteKey(lw::RegistryHive::LocalMachine, registrationMarkKey(componentPath));
}

} // namespace lwlaunch
