#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Text helpers every page getter shares. Pure functions: no I/O, no module state.
namespace LWParseEngine::mMain {

// Cleans a page into "page text": comments, line breaks, tabs and quote characters removed;
// "&nbsp;" (any case) becomes a blank and "&#34;", "&#38;", "&#39;" are decoded, so a quote
// written as an entity survives. Each entity is decoded once: what one stands for is not read
// again ("&#38;nbsp;" stays "&nbsp;", "&#38;#39;" stays "&#39;"). `decodedAmpersands`, when
// given, gets where (ascending, in the cleaned text) each "&" stands that was "&#38;": text the
// page shows as it stands, which begins no entity of its own.
void CleanHtml(QString& text, QList<qsizetype>* decodedAmpersands = nullptr);

// Overwrites every complete "<!-- ... -->" with as many carriage returns as it has
// characters. An opening marker without a closing one ends the work, leaving the rest as is.
void StripComments(QString& text);

// The first positive number in the text once its commas are removed (leading words,
// currency signs and minus signs are passed over); 0 when there is none. Double precision:
// a price keeps its cents at any size (a float loses them past 131,072).
double FirstNumber(const QString& text);

// The number the text begins with, read as FirstNumber reads one (blanks skipped, an
// optional sign, digits with one point, an exponent); 0 when it begins with anything else.
double LeadingNumber(const QString& text);

// A site date text read as a US date and time: "12/10/2002 15:33:03", "December 10 2002
// 15:33:03", "Oct-15-02 18:30:00", "Tuesday, Dec 10, 2002 3:33 PM", "2002-12-10 15:33:03".
// Null when the text is not such a date (a trailing zone name is not accepted).
QDateTime ToSiteDate(const QString& text);

// A site time text without the time zone written after it: trailing blanks, then a blank
// and the zone's letters ("PST", "PT", "CEST"; up to five, never "AM" or "PM") or its
// numeric offset ("-0800", "+01:00"). A text that ends otherwise is given back as it stands,
// trimmed, for ToSiteDate to read whole or refuse: a zone is never taken out of a number.
QString WithoutZone(const QString& text);

// The zero date of the site's date texts (30 December 1899, 00:00:00), which a page shows
// for "no date"; a time that reads as it is no time.
QDateTime ZeroDate();
inline bool IsNoDate(const QDateTime& t) { return !t.isValid() || t == ZeroDate(); }

// The text with A-Z made a-z and nothing else changed, so positions in it are positions in
// the text: searching it for a lower-case marker is the case-blind search of the page.
QString FoldAscii(const QString& text);

// The page file's bytes as text. A page naming windows-1252, ISO-8859-1 or ASCII as its
// charset is read as windows-1252, as browsers read it. Else UTF-8 when the bytes are valid
// UTF-8, when the page names UTF-8 as its charset, or when it holds whole UTF-8 characters,
// as many as bytes that are none: a byte that is no part of one then reads as U+FFFD, and
// the rest of the page keeps its characters. Any other page (one naming another charset, or
// one of single bytes) is read as windows-1252. Carriage returns (alone or before a line
// feed) are dropped; a lone line feed stays.
QString PageTextFromBytes(const QByteArray& bytes);

} // namespace LWParseEngine::mMain
