#pragma once

#include <QString>

namespace LWParseEngine {

// `text` with every common encoding of `secret` replaced by "********": as written,
// HTML-escaped (named, decimal and hexadecimal entities, any mix of them), percent-encoded
// (either letter case, "%20" or "+" for a blank, any characters left as they are, as
// encodeURIComponent leaves some), and Base64 (standard and URL alphabet, alone or inside a
// longer Base64 text). A page that echoes a request may use any of them.
QString MaskSecret(QString text, const QString& secret);

} // namespace LWParseEngine
