#include "platform/ado/CallBounds.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

namespace lw::ado {

namespace {

// The longest run of `pattern` between the wildcards that match any number of characters
// (`any`): what one place in the text may be compared with. The character after `escape` (a
// code point, 0 for none) is no wildcard.
qint64 longestRun(const unsigned char* pattern, int bytes, unsigned char any, unsigned int escape) {
    const QByteArray escaped =
        escape ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&escape), 1).toUtf8() : QByteArray();
    qint64 longest = 0, run = 0;
    for (int i = 0; i < bytes; ++i) {
        if (!escaped.isEmpty() && i + escaped.size() <= bytes &&
            std::memcmp(pattern + i, escaped.constData(), size_t(escaped.size())) == 0) {
            run += escaped.size() + 1; // the escape and what it makes literal
            i += int(escaped.size());
            continue;
        }
        if (pattern[i] == any) {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    return std::max(longest, run);
}

// The characters (not bytes) of the UTF-8 text of `v`, for words a user reads: every byte
// but those that continue a character. Only a refused call counts them, so their cost is no bound's.
qint64 characters(sqlite3_value* v) {
    const auto* text = sqlite3_value_text(v);
    const int bytes = sqlite3_value_bytes(v);
    qint64 count = 0;
    for (int i = 0; text && i < bytes; ++i)
        count += (text[i] & 0xC0) != 0x80;
    return count;
}

// One character of UTF-8 as SQLite reads it (sqlite3Utf8Read): a malformed sequence is U+FFFD.
char32_t readUtf8(const unsigned char*& z) {
    static const unsigned char lead[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c,
                                         0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                         0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                         0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x00, 0x01, 0x02, 0x03,
                                         0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00};
    char32_t c = *z++;
    if (c >= 0xc0) {
        c = lead[c - 0xc0];
        while ((*z & 0xc0) == 0x80)
            c = (c << 6) + (0x3f & *z++);
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    }
    return c;
}

// The number of characters of the NUL-ended UTF-8 text `z`, as SQLite counts them.
int utf8Characters(const unsigned char* z) {
    int count = 0;
    while (*z) {
        if (*z++ >= 0xc0)
            while ((*z & 0xc0) == 0x80)
                ++z;
        ++count;
    }
    return count;
}

// SQLite's own Like takes an escape that is one of its wildcards ('%' or '_') as an escape
// only, not as that wildcard, which sqlite3_strlike does not: the same pattern written with an
// escape no character of it is, in `escape`.
QByteArray withPlainEscape(const unsigned char* pattern, int bytes, char wildcardEscape, unsigned int* escape) {
    const QByteArray written(reinterpret_cast<const char*>(pattern), bytes);
    QByteArray unused;
    for (char32_t candidate = 1;; ++candidate) {
        if (candidate == U'%' || candidate == U'_')
            continue;
        unused = QString::fromUcs4(&candidate, 1).toUtf8();
        if (!written.contains(unused)) {
            *escape = candidate;
            break;
        }
    }
    QByteArray out;
    out.reserve(bytes * 2);
    for (int i = 0; i < bytes; ++i) {
        if (written[i] != wildcardEscape) {
            out += written[i];
            continue;
        }
        out += unused; // what follows is a character of its own: the whole of it (readUtf8)
        if (++i == bytes)
            break; // an escape at the end: the Like matches nothing, as SQLite's own
        out += written[i];
        if (static_cast<unsigned char>(written[i]) >= 0xc0)
            while (i + 1 < bytes && (static_cast<unsigned char>(written[i + 1]) & 0xc0) == 0x80)
                out += written[++i];
    }
    return out;
}

// LIKE (`Glob` false) and GLOB, as SQLite's own: glob(pattern, text), like(pattern, text [, escape]).
template <bool Glob> void patternMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!patternsMatchBlobs() &&
        (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB))
        return sqlite3_result_int(ctx, 0);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (patternBytes > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    unsigned int escape = 0;
    if (argc == 3) {
        const auto* written = sqlite3_value_text(argv[2]);
        if (!written)
            return;
        if (utf8Characters(written) != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = readUtf8(written);
    }
    const auto* pattern = sqlite3_value_text(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return;
    const int textBytes = sqlite3_value_bytes(argv[1]);
    const qint64 run = longestRun(pattern, patternBytes, Glob ? '*' : '%', escape);
    if (!withinCallBound(ctx, qint64(textBytes) * std::max<qint64>(run, 1)))
        return refuseLongCall(ctx, QStringLiteral("compares a %1 pattern of %2 characters with a text of %3 characters")
                                       .arg(Glob ? QStringLiteral("Glob") : QStringLiteral("Like"))
                                       .arg(characters(argv[0]))
                                       .arg(characters(argv[1])));
    const char* t = reinterpret_cast<const char*>(text);
    if (Glob)
        return sqlite3_result_int(ctx, sqlite3_strglob(reinterpret_cast<const char*>(pattern), t) == 0);
    if (escape == U'%' || escape == U'_') {
        const QByteArray plain = withPlainEscape(pattern, patternBytes, char(escape), &escape);
        return sqlite3_result_int(ctx, sqlite3_strlike(plain.constData(), t, escape) == 0);
    }
    sqlite3_result_int(ctx, sqlite3_strlike(reinterpret_cast<const char*>(pattern), t, escape) == 0);
}

// replace(text, sought, by), as SQLite's own: byte for byte, from the left, never overlapping.
void replaceAll(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text)
        return;
    const int textBytes = sqlite3_value_bytes(argv[0]);
    const auto* sought = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!sought)
        return;
    if (*sought == 0)
        return sqlite3_result_text(ctx, text, textBytes, SQLITE_TRANSIENT);
    const int soughtBytes = sqlite3_value_bytes(argv[1]);
    const auto* by = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (!by)
        return;
    const int byBytes = sqlite3_value_bytes(argv[2]);
    if (!withinCallBound(ctx, qint64(textBytes) * soughtBytes))
        return refuseLongCall(ctx, QStringLiteral("searches a text of %1 characters for one of %2")
                                       .arg(characters(argv[0]))
                                       .arg(characters(argv[1])));
    const qint64 limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
    QByteArray out;
    out.reserve(textBytes);
    const char* const end = text + textBytes;
    const char* at = text;
    while (end - at >= soughtBytes) {
        const auto* hit = static_cast<const char*>(std::memchr(at, *sought, size_t(end - at - soughtBytes + 1)));
        if (!hit)
            break;
        if (std::memcmp(hit, sought, size_t(soughtBytes)) != 0) {
            out.append(at, hit - at + 1);
            at = hit + 1;
            continue;
        }
        out.append(at, hit - at);
        if (out.size() + byBytes + (end - hit - soughtBytes) > limit)
            return sqlite3_result_error_toobig(ctx);
        out.append(by, byBytes);
        at = hit + soughtBytes;
    }
    out.append(at, end - at);
    sqlite3_result_text64(ctx, out.constData(), sqlite3_uint64(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

bool patternsMatchBlobs() {
    static const bool match = sqlite3_compileoption_used("SQLITE_LIKE_DOESNT_MATCH_BLOBS") == 0;
    return match;
}

bool withinCallBound(sqlite3_context* ctx, qint64 work) {
    return work <= sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1) * kCallWorkPerByte;
}

void refuseLongCall(sqlite3_context* ctx, const QString& what) {
    const QByteArray message = (QStringLiteral("The query ") + what +
                                QStringLiteral(": one such call could hold the program for seconds, which no time "
                                               "limit can cut, so it is not run here."))
                                   .toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
    sqlite3_result_error_code(ctx, SQLITE_TOOBIG);
}

void registerBoundedCalls(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, patternMatch<false>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, patternMatch<false>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "glob", 2, flags, nullptr, patternMatch<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "replace", 3, flags, nullptr, replaceAll, nullptr, nullptr, nullptr);
}

} // namespace lw::ado
