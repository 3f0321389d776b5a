#pragma once

// How the file-backed registry writes a value's type and data as the text of an INI value
// (see Registry.h); internal to the registry.
#include "platform/Registry.h"

namespace lw::detail {

QString encodeValue(const RegistryValue& v);
RegistryValue decodeValue(const QString& text);

} // namespace lw::detail
