// Turning a page's bytes into its text: the charset it declares, or what its bytes show.
#include "LWParseEngine/PageText.h"

#include "LWParseEngine/TextEscapes.h"

#include <QStringDecoder>
#include <cctype>

namespace LWParseEngine::mMain {

namespace {

// The charset a page names in its head ("<meta charset=utf-8>", "content=text/html;
// charset=ISO-8859-1"), in small letters; empty when it names none.
QByteArray declaredCharset(const QByteArray& bytes) {
    const QByteArray head = bytes.left(8192).toLower();
    const qsizetype at = head.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype from = at + 8;
    while (from < head.size() && (head[from] == '"' || head[from] == '\'' || head[from] == ' '))
        ++from;
    qsizetype to = from;
    while (to < head.size() && (std::isalnum(static_cast<unsigned char>(head[to])) || head[to] == '-' ||
                                head[to] == '_' || head[to] == ':' || head[to] == '.'))
        ++to;
    return head.mid(from, to - from);
}

// Whether a text decoded as UTF-8 with errors holds whole characters beyond ASCII, at least
// as many as the bytes put in place of (U+FFFD): a UTF-8 page with a stray byte, not a page
// of single bytes (where no run of them spells a character).
bool mostlyUtf8(const QString& decoded) {
    qsizetype whole = 0, stray = 0;
    for (const QChar c : decoded) {
        if (c.unicode() < 0x80)
            continue;
        if (c.unicode() == 0xFFFD)
            ++stray;
        else if (!c.isLowSurrogate())
            ++whole;
    }
    return whole > 0 && whole >= stray;
}

// The labels browsers read as windows-1252: Latin-1 and ASCII among them, since the bytes
// 0x80 to 0x9F of pages so labelled are meant as its characters ("\u20AC", "\u201C").
bool isWindows1252(const QByteArray& charset) {
    static const char* const labels[] = {
        "windows-1252", "cp1252",          "x-cp1252", "iso-8859-1", "iso8859-1",     "iso88591",
        "iso_8859-1",   "latin1",          "l1",       "cp819",      "ibm819",        "iso-ir-100",
        "csisolatin1",  "iso_8859-1:1987", "us-ascii", "ascii",      "ansi_x3.4-1968"};
    for (const char* label : labels)
        if (charset == label)
            return true;
    return false;
}

QString windows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(TextEscapes::Windows1252(static_cast<quint8>(b)));
    return text;
}

} // namespace

QString PageTextFromBytes(const QByteArray& bytes) {
    const QByteArray charset = declaredCharset(bytes);
    QString text;
    if (isWindows1252(charset)) {
        text = windows1252(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        const bool named = charset == "utf-8" || charset == "utf8";
        if (utf8.hasError() && !named && (!charset.isEmpty() || !mostlyUtf8(text)))
            text = windows1252(bytes);
    }
    text.remove(QLatin1String("\r\n"));
    text.remove(u'\r');
    return text;
}

} // namespace LWParseEngine::mMain
