/*
 * Passes the component name "DataManager" and kVersion to cSharerBase.
 */
#include "LWDataManager/cSharer.h"

#include "LWDataManager/Version.h"

namespace LWDataManager {

cSharer::cSharer() : cSharerBase(QStringLiteral("DataManager"), kVersion) {}

} // namespace LWDataManager
