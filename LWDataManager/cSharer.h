#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWDataManager {

// The data manager's part in sharing: the component "DataManager". It offers nothing to
// collect and keeps nothing it is handed; the connection it serves comes from cDataManager.
class cSharer : public LWTypeLibrary::cSharerBase {
public:
    cSharer();
};

} // namespace LWDataManager
