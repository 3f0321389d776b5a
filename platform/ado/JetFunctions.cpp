#include "platform/ado/JetFunctions.h"

namespace lw::ado {

void registerJetFunctions(sqlite3* /*db*/) {}

} // namespace lw::ado
