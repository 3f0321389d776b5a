#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <utility>

// The escapes a page may write a character in, read at one place of a text. Pure functions.
namespace LWParseEngine::TextEscapes {

// One escape: the UTF-16 units it stands for (a character, or two that HTML names together)
// and how many units of the text it takes; `length` 0 when there is none at that place.
// Made and dropped for every place looked at, so it holds no memory of its own.
struct Escape {
    char16_t units[4] = {};
    int count = 0;
    int length = 0;

    Escape() = default;
    Escape(char16_t unit, int taken) : count(1), length(taken) { units[0] = unit; }
    void add(char32_t c);
};

// A byte as Windows-1252 reads it ("%80" is "\u20AC"), which reads every printable
// character of Latin-1 alike; its five unused bytes stay the Latin-1 controls they are.
char16_t Windows1252(quint8 byte);
// The character that begins at `at` of `size` bytes: a whole UTF-8 character, or else the
// one byte as Windows-1252; `length` is the bytes it takes.
Escape CharacterAt(const quint8* bytes, qsizetype size, qsizetype at);

// "%XX", or the run of them that spells one UTF-8 character; a byte that is no part of one
// reads as Windows-1252 (and so as Latin-1), as older forms send it.
Escape PercentAt(QStringView t, qsizetype at);
// "%XX" alone as that one byte of Windows-1252, even where the run it begins would spell a
// UTF-8 character ("%E9%80%80" sent for "\u00E9\u20AC\u20AC").
Escape PercentByteAt(QStringView t, qsizetype at);
// A character reference as HTML reads it: "&#39;", "&#039;", "&#39" (the ";" may go),
// "&#x27;", any named one of HTML5 ("&apos;"), and the old names HTML takes without their
// ";" ("&amp", "&nbsp"). The numbers 128 to 159 read as windows-1252 reads those bytes.
Escape EntityAt(QStringView t, qsizetype at);
// The text as a page shows it: every character reference that EntityAt reads put in its
// place, once (what one stands for is not read again), the rest as it stands.
QString DecodeEntities(QStringView t);
// As DecodeEntities, but an "&" at a place `shown` holds is text as it stands: `shown` are
// places (ascending) in the text `t` begins at `offset` of, such as CleanHtml gives for the
// "&" it decoded from "&#38;", so that no entity is decoded twice.
QString DecodeEntities(QStringView t, const QList<qsizetype>& shown, qsizetype offset);
// The text without the characters a user cannot read: the C0 controls but tab, line feed
// and carriage return (NUL among them), whether the page wrote them as bytes or entities.
QString WithoutControls(QString t);
// A backslash escape of JSON or JavaScript: "\u0026", "\u{1F600}", "\x26", "\n", and a sign
// written after a backslash for itself ("\'", "\"", "\\", "\/").
Escape BackslashAt(QStringView t, qsizetype at);

using Decoder = Escape (*)(QStringView, qsizetype);
// Each kind of escape and the sign that begins it.
inline constexpr std::array<std::pair<char16_t, Decoder>, 3> Decoders = {
    {{u'%', PercentAt}, {u'&', EntityAt}, {u'\\', BackslashAt}}};
// The one escape that begins at `at`, of whatever kind.
Escape EscapeAt(QStringView t, qsizetype at);

// The most units of a text that one escape takes ("&CounterClockwiseContourIntegral;").
inline constexpr qsizetype LongestEscape = 34;

} // namespace LWParseEngine::TextEscapes
