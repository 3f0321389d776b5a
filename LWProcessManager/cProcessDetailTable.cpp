#include "LWProcessManager/cProcessDetail.h"

namespace LWProcessManager {

void cProcessDetail::Load(const QString& key) { Key = key; }

void cProcessDetail::Save() {}

} // namespace LWProcessManager
