#pragma once

#include <QString>

namespace LWParseEngine {

// `text` with every stretch that decodes to `secret` replaced by "********". A page that
// echoes a request may write each character as it is or in any escape: percent-encoded
// (either letter case, "%20" or "+" for a blank), an HTML character reference (decimal or
// hexadecimal, with leading zeros, without the ";" where HTML takes that, any named one of
// HTML5, "&nbsp;" for a blank), a JSON or JavaScript escape ("\u0026", "\x26", "\'", "\\"),
// and all of that once more inside a second escape ("%2521"); or the whole in Base64
// (standard or URL alphabet, alone or anywhere inside a longer Base64 text).
QString MaskSecret(QString text, const QString& secret);

} // namespace LWParseEngine
