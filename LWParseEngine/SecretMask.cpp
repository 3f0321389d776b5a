#include "LWParseEngine/SecretMask.h"

#include "LWParseEngine/MaskView.h"
#include "LWParseEngine/TextEscapes.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace LWParseEngine {

namespace {

using MaskDetail::Base64Value;
using MaskDetail::IsSign;
using MaskDetail::View;
using TextEscapes::Escape;

const QString kMask = QStringLiteral("********");

// How many layers a stretch may be written in and still be found: each layer is one reading
// of the escapes (of any kind at once), or Base64.
constexpr int kLayers = 3;

using Stretches = std::vector<std::pair<int, int>>;

// Finds every stretch of a page that decodes to one secret through up to kLayers layers. The
// page is decoded layer by layer, each text searched for the secret with each of its
// characters as written or in one escape more. A decoded text is searched only where its
// last layer changed something, and each Base64 run is decoded and searched on its own, so
// the work grows with the page, not with the ways of writing the secret.
class Finder {
public:
    explicit Finder(const QString& secret) : m_secret(secret), m_first(secret[0].unicode()) {
        // Where the secret may begin: its first character, or a sign that begins an escape,
        // "+" or a no-break space, which may stand for a blank.
        for (const char16_t u : {u'%', u'&', u'\\', u'+', char16_t(0xA0)})
            m_kind[u] |= kBegins;
        if (m_first < 256)
            m_kind[m_first] |= kBegins;
        for (int u = 0; u < 128; ++u) {
            if (Base64Value(char16_t(u)) >= 0)
                m_kind[size_t(u)] |= kLetter;
            if (IsSign(char16_t(u)))
                m_kind[size_t(u)] |= kSign;
        }
        // Each layer gives no more units than it reads; Base64 gives a byte for 8 of its bits.
        m_shortestRun = (m_secret.size() * 8 + 5) / 6;
    }

    void search(View& v) {
        std::vector<qsizetype>& escapes = m_escapes[size_t(v.layers)];
        escapes.clear();
        if (v.allNew) {
            searchAll(v, escapes);
        } else {
            // Only what the escapes of its last layer made is new.
            const std::vector<qsizetype> signs = signsNearMade(v);
            const std::vector<qsizetype> places = newPlaces(v, signs);
            if (places.empty() && v.layers < kLayers)
                return searchMadeRuns(v);
            findSpelledNear(v, places);
            if (v.layers == kLayers)
                return;
            searchMadeRuns(v);
            if (v.layers + 1 < kLayers)
                readGreedily(v, signs, escapes);
        }
        if (!escapes.empty() && v.layers + 1 < kLayers) {
            View& decoded = m_views[size_t(v.layers + 1)];
            decoded.readEscapes(v, escapes);
            search(decoded);
        }
    }

    // The stretches found, those that overlap joined as they come (they are masked as one).
    Stretches found;

private:
    enum : quint8 { kBegins = 1, kLetter = 2, kSign = 4 };

    QString m_secret;
    char16_t m_first;
    std::array<quint8, 256> m_kind{};
    qsizetype m_shortestRun = 0;
    std::vector<std::pair<qsizetype, qsizetype>> m_now, m_next; // (place in the text, units matched)
    // The views being searched, by their number of layers: one of each at a time, their
    // storage kept from one to the next; and the escapes each is read through.
    std::array<View, kLayers + 1> m_views;
    std::array<std::vector<qsizetype>, kLayers + 1> m_escapes;

    // What a unit is to the search (kBegins, kLetter, kSign), without a branch: on random
    // text a branch guesses wrong half the time.
    quint8 kind(char16_t u) const {
        return quint8((m_kind[u & 0xFF] & -int(u < 256)) | (kBegins & -int(u == m_first)));
    }

    void addFound(int from, int to) {
        if (!found.empty() && from >= found.back().first && from < found.back().second) {
            found.back().second = std::max(found.back().second, to);
            return;
        }
        found.emplace_back(from, to);
    }

    // A view that is all new, in one pass: the secret spelled from every place it may begin
    // (spelledFrom); each run of Base64 letters long enough to hold the secret, decoded and
    // searched; and the escapes a layer more would read, left to right, noted in `escapes`.
    void searchAll(const View& v, std::vector<qsizetype>& escapes) {
        const QStringView t = v.text;
        const char16_t* units = t.utf16();
        const qsizetype size = t.size();
        const bool runs = v.layers < kLayers;
        const bool reads = v.layers + 1 < kLayers;
        qsizetype run = 0, runEnd = 0, free = 0;
        for (qsizetype p = 0; p < size; ++p) {
            const quint8 k = kind(units[p]);
            if (k & kBegins)
                spelledFrom(v, p);
            run = (run + 1) & -qsizetype((k & kLetter) != 0);
            if (runs && run >= m_shortestRun && p >= runEnd) {
                runEnd = p + 1;
                while (runEnd < size && Base64Value.isLetter(units[runEnd]))
                    ++runEnd;
                searchRun(v, p + 1 - run, runEnd);
            }
            if ((k & kSign) && reads && p >= free) {
                const Escape e = TextEscapes::EscapeAt(t, p);
                if (e.length > 0) {
                    escapes.push_back(p);
                    free = p + e.length;
                }
            }
        }
    }

    // The run [first, end) of the view decoded and searched from each of its first four
    // letters, since where its groups of four begin is not known (it may be part of a longer
    // Base64 text).
    void searchRun(const View& v, qsizetype first, qsizetype end) {
        for (qsizetype lead = first; lead < first + 4 && end - lead >= m_shortestRun; ++lead) {
            View& decoded = m_views[size_t(v.layers + 1)];
            decoded.readBase64(v, lead, end);
            search(decoded);
        }
    }

    // In a view whose layer read escapes, the runs of Base64 letters that hold a made letter.
    void searchMadeRuns(const View& v) {
        const char16_t* units = v.text.utf16();
        const qsizetype size = v.text.size();
        qsizetype done = 0;
        for (const View::Piece& piece : v.pieces())
            for (qsizetype m = std::max<qsizetype>(piece.unit, done); m < piece.unit + piece.count; ++m) {
                if (!Base64Value.isLetter(units[m]))
                    continue;
                qsizetype first = m;
                while (first > 0 && Base64Value.isLetter(units[first - 1]))
                    --first;
                done = m + 1;
                while (done < size && Base64Value.isLetter(units[done]))
                    ++done;
                if (done - first >= m_shortestRun)
                    searchRun(v, first, done);
                m = done;
            }
    }

    // The signs of a view whose layer read escapes where an escape of it may begin: those that
    // read a unit the layer made, within the LongestEscape units an escape reads at most. Any
    // other sign reads as it did in the text the layer read, where it began no escape (a
    // character reference by number, whatever its digits, was read there already).
    static std::vector<qsizetype> signsNearMade(const View& v) {
        std::vector<qsizetype> signs;
        const char16_t* t = v.text.utf16();
        qsizetype next = 0; // the signs before it were looked at
        for (const View::Piece& piece : v.pieces()) {
            for (qsizetype q = std::max(next, piece.unit - TextEscapes::LongestEscape); q < piece.unit + piece.count;
                 ++q)
                if (IsSign(t[q]))
                    signs.push_back(q);
            next = piece.unit + piece.count;
        }
        return signs;
    }

    // Where a view whose layer read escapes differs from the text it was read from: each
    // escape that takes a unit the layer made, and each made "+" (a blank in a form).
    static std::vector<qsizetype> newPlaces(const View& v, const std::vector<qsizetype>& signs) {
        std::vector<qsizetype> places;
        const QStringView t = v.text;
        for (const qsizetype q : signs) {
            const Escape e = TextEscapes::EscapeAt(t, q);
            if (e.length > 0 && v.anyMade(q, q + e.length))
                places.push_back(q);
        }
        const auto escapes = qsizetype(places.size());
        for (const View::Piece& piece : v.pieces())
            for (qsizetype q = piece.unit; q < piece.unit + piece.count; ++q)
                if (t[q] == u'+')
                    places.push_back(q);
        std::inplace_merge(places.begin(), places.begin() + escapes, places.end());
        return places;
    }

    // The escapes a layer more would read in a view whose layer read escapes, left to right:
    // each begins at one of `signs` (signsNearMade).
    static void readGreedily(const View& v, const std::vector<qsizetype>& signs, std::vector<qsizetype>& escapes) {
        qsizetype free = 0;
        for (const qsizetype q : signs) {
            if (q < free)
                continue;
            const Escape e = TextEscapes::EscapeAt(v.text, q);
            if (e.length > 0) {
                escapes.push_back(q);
                free = q + e.length;
            }
        }
    }

    // The secret spelled from each place where it may begin, up to where it may reach one of
    // `places` (each as far as the secret written in the longest escapes).
    void findSpelledNear(const View& v, const std::vector<qsizetype>& places) {
        const char16_t* units = v.text.utf16();
        const qsizetype reach = TextEscapes::LongestEscape * m_secret.size();
        qsizetype done = 0;
        for (const qsizetype place : places) {
            for (qsizetype start = std::max(done, place - reach); start <= place; ++start)
                if (kind(units[start]) & kBegins)
                    spelledFrom(v, start);
            done = std::max(done, place + 1);
        }
    }

    // Whether `unit` stands for the secret's unit at `at`. A blank may stand as a no-break
    // space ("&nbsp;").
    bool standsAt(char16_t unit, qsizetype at) const {
        const char16_t wanted = m_secret[at].unicode();
        return unit == wanted || (unit == 0xA0 && wanted == u' ');
    }
    // Whether the units of `e` stand for the secret's units at `at`.
    bool stands(const Escape& e, qsizetype at) const {
        if (at + e.count > m_secret.size())
            return false;
        for (int i = 0; i < e.count; ++i)
            if (!standsAt(e.units[i], at + i))
                return false;
        return true;
    }

    // The longest stretch from `start` that spells the secret, each of its characters as
    // written or in any one escape ("%21", "+", "&excl;", "&#033", "\u0021", "\x21", ...),
    // kept as a page stretch. The places the secret may have reached are followed side by
    // side, so the work stays linear in the secret's length however the escapes overlap.
    void spelledFrom(const View& v, qsizetype start) {
        const QStringView t = v.text;
        const char16_t* units = t.utf16();
        const qsizetype size = t.size();
        // A unit that is no sign, no "+", stands only for itself: followed one by one while
        // no other reading branches off.
        qsizetype p = start;
        qsizetype matched = 0;
        for (; p < size && units[p] != u'+' && !IsSign(units[p]); ++p) {
            if (!standsAt(units[p], matched))
                return;
            if (++matched == m_secret.size()) {
                addFound(v.pageFrom(start), v.pageTo(p));
                return;
            }
        }
        auto& now = m_now;
        auto& next = m_next;
        now.assign(1, {p, matched});
        qsizetype end = -1;
        while (!now.empty()) {
            next.clear();
            for (const auto& [q, done] : now) {
                if (q >= size)
                    continue;
                Escape options[4] = {Escape(units[q], 1)};
                if (units[q] == u'+')
                    options[1] = Escape(u' ', 1);
                options[2] = TextEscapes::EscapeAt(t, q);
                if (options[2].length > 3 && units[q] == u'%')
                    options[3] = TextEscapes::PercentByteAt(t, q);
                for (const Escape& o : options) {
                    if (o.length == 0 || !stands(o, done))
                        continue;
                    const std::pair<qsizetype, qsizetype> reached{q + o.length, done + o.count};
                    if (reached.second == m_secret.size())
                        end = std::max(end, reached.first);
                    else if (std::find(next.begin(), next.end(), reached) == next.end())
                        next.push_back(reached);
                }
            }
            std::swap(now, next);
        }
        if (end > start)
            addFound(v.pageFrom(start), v.pageTo(end - 1));
    }
};

} // namespace

QString MaskSecret(QString text, const QString& secret) {
    if (secret.isEmpty() || text.isEmpty())
        return text;
    Finder finder(secret);
    View page(text);
    finder.search(page);
    Stretches& found = finder.found;
    if (found.empty())
        return text;
    std::sort(found.begin(), found.end());
    QString out;
    out.reserve(text.size());
    int done = 0;
    for (size_t i = 0; i < found.size();) {
        const int from = found[i].first;
        int to = found[i].second;
        for (++i; i < found.size() && found[i].first < to; ++i)
            to = std::max(to, found[i].second);
        out += QStringView(text).mid(done, from - done);
        out += kMask;
        done = to;
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace LWParseEngine
