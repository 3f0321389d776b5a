#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWTypeLibrary {

// The core library's part in sharing: the component "Core Interface Manager", shared so the
// host records its version. It offers nothing to collect and keeps nothing it is handed.
class cSharer : public cSharerBase {
public:
    cSharer();
};

} // namespace LWTypeLibrary
