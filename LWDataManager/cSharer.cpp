#include "LWDataManager/cSharer.h"

#include "LWDataManager/Version.h"

namespace LWDataManager {

short cSharer::Major() const { return kVersionMajor; }
short cSharer::Minor() const { return kVersionMinor; }
short cSharer::Revision() const { return kVersionRevision; }

} // namespace LWDataManager
