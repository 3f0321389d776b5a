#include "LWTypeLibrary/cSharer.h"

#include "LWTypeLibrary/Version.h"

namespace LWTypeLibrary {

short cSharer::Major() const { return kVersionMajor; }
short cSharer::Minor() const { return kVersionMinor; }
short cSharer::Revision() const { return kVersionRevision; }

} // namespace LWTypeLibrary
