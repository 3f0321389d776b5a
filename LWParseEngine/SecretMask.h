#pragma once

#include <QString>

namespace LWParseEngine {

// `text` with every stretch that decodes to `secret` replaced by "********". A page that
// echoes a request may write each character as it is or in any escape: percent-encoded
// (either letter case, "%20" or "+" for a blank, its bytes UTF-8, Latin-1 or Windows-1252),
// an HTML character reference (decimal or hexadecimal, with leading zeros, without the ";"
// where HTML takes that, any named one of HTML5, "&nbsp;" for a blank), a JSON or
// JavaScript escape ("\u0026", "\x26", "\'", "\\"); or in Base64 (standard or URL alphabet,
// alone or anywhere inside a longer Base64 text). The whole may be written so up to three
// layers deep, in any order: Base64 of the request's percent-encoded query, percent-encoded
// three times, a script's escapes inside HTML.
QString MaskSecret(QString text, const QString& secret);

} // namespace LWParseEngine
