// The shell opens its database through the data manager, which creates or upgrades it and
// rebuilds the view-definition lists on the way.
#include "LWSnipeManager/mMain.h"

#include "LWDataManager/cDataManager.h"

namespace LWSnipeManager {

LWTypeLibrary::ConnectionPtr OpenWithDataManager(const QString& path, const StatusSink& status) {
    LWDataManager::cDataManager dataManager;
    if (status)
        QObject::connect(&dataManager, &LWDataManager::cDataManager::StatusChange, &dataManager,
                         [&status](const QString& text) { status(text); });
    return dataManager.getConnection(path);
}

} // namespace LWSnipeManager
