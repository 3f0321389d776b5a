#include "LWParseEngine/SecretMask.h"

#include "LWParseEngine/TextEscapes.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace LWParseEngine {

namespace {

using TextEscapes::Escape;

const QString kMask = QStringLiteral("********");

// How many layers a stretch may be written in and still be found: each layer is one reading
// of the escapes (of any kind at once), or Base64.
constexpr int kLayers = 3;

// The page, or a text it was decoded to through some layers: its units and, for each, the
// stretch [from, to) of the page it was decoded from.
struct View {
    QStringView text;
    int layers = 0;
    bool decoded = false; // else each unit is the page's own
    // Each unit is new here (the page, or a text decoded from Base64), else only those made
    // out of an escape by this view's last layer.
    bool allNew = true;

    int pageFrom(qsizetype i) const { return decoded ? m_stretch[i].from : int(i); }
    int pageTo(qsizetype i) const { return decoded ? m_stretch[i].to : int(i + 1); }
    bool isMade(qsizetype i) const { return allNew || m_made[i]; }
    // Whether a unit of [from, to) was made by this view's last layer.
    bool anyMade(qsizetype from, qsizetype to) const {
        return allNew || std::find(m_made.get() + from, m_made.get() + to, quint8(1)) != m_made.get() + to;
    }

    // Makes room for `most` units decoded from `source`; the storage is kept for the next.
    void start(const View& source, qsizetype most) {
        layers = source.layers + 1;
        decoded = true;
        if (m_room < most) {
            m_units = std::make_unique_for_overwrite<char16_t[]>(size_t(most));
            m_stretch = std::make_unique_for_overwrite<Stretch[]>(size_t(most));
            m_made = std::make_unique_for_overwrite<quint8[]>(size_t(most));
            m_room = most;
        }
        m_size = 0;
    }
    void add(char16_t unit, int pageFrom, int pageTo, bool madeHere) {
        m_units[m_size] = unit;
        m_stretch[m_size] = {pageFrom, pageTo};
        m_made[m_size++] = madeHere;
    }
    void seal() {
        text = QStringView(m_units.get(), m_size);
        allNew = std::all_of(m_made.get(), m_made.get() + m_size, [](quint8 m) { return m != 0; });
    }

private:
    struct Stretch {
        int from, to;
    };
    std::unique_ptr<char16_t[]> m_units;
    std::unique_ptr<Stretch[]> m_stretch;
    std::unique_ptr<quint8[]> m_made;
    qsizetype m_room = 0, m_size = 0;
};

// The value of each Base64 letter of either alphabet, -1 for any other unit.
struct Base64Values {
    std::array<qint8, 128> value{};
    constexpr Base64Values() {
        for (auto& v : value)
            v = -1;
        for (int i = 0; i < 26; ++i) {
            value[size_t('A' + i)] = qint8(i);
            value[size_t('a' + i)] = qint8(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            value[size_t('0' + i)] = qint8(52 + i);
        value['+'] = value['-'] = 62;
        value['/'] = value['_'] = 63;
    }
    int operator()(char16_t u) const { return u < 128 ? value[u] : -1; }
};
constexpr Base64Values base64Value;

bool isSign(char16_t u) { return u == u'%' || u == u'&' || u == u'\\'; }

using Stretches = std::vector<std::pair<int, int>>;

// Finds every stretch of a page that decodes to one secret through up to kLayers layers. The
// page is decoded layer by layer, each text searched for the secret with each of its
// characters as written or in one escape more. A decoded text is searched only where its
// last layer changed something, and each Base64 run is decoded and searched on its own, so
// the work grows with the page, not with the ways of writing the secret.
class Finder {
public:
    explicit Finder(const QString& secret) : m_secret(secret), m_first(secret[0].unicode()) {
        for (const char16_t u : {u'%', u'&', u'\\', u'+', char16_t(0xA0)})
            m_begins[u] = true;
        if (m_first < 256)
            m_begins[m_first] = true;
        // Each layer gives no more units than it reads; Base64 gives a byte for 8 of its bits.
        m_shortestRun = (m_secret.size() * 8 + 5) / 6;
    }

    void search(const View& v) {
        std::vector<qsizetype> places;
        if (!v.allNew)
            places = newPlaces(v);
        findSpelled(v, places);
        if (v.layers == kLayers)
            return;
        findInBase64(v);
        if (v.layers + 1 < kLayers && (v.allNew || !places.empty())) {
            View& decoded = m_views[size_t(v.layers + 1)];
            if (decodeEscapes(v, decoded))
                search(decoded);
        }
    }

    Stretches found;

private:
    QString m_secret;
    char16_t m_first;
    std::array<bool, 256> m_begins{};
    qsizetype m_shortestRun = 0;
    std::vector<quint8> m_bytes;
    std::vector<std::pair<qsizetype, qsizetype>> m_now, m_next; // (place in the text, units matched)
    // The views being searched, by their number of layers: one of each at a time, their
    // storage kept from one to the next.
    std::array<View, kLayers + 1> m_views;

    // Whether the units of `e` stand for the secret's units at `at`. A blank may stand as a
    // no-break space ("&nbsp;").
    bool stands(const Escape& e, qsizetype at) const {
        if (at + e.count > m_secret.size())
            return false;
        for (int i = 0; i < e.count; ++i) {
            const char16_t wanted = m_secret[at + i].unicode();
            if (e.units[i] != wanted && !(e.units[i] == 0xA0 && wanted == u' '))
                return false;
        }
        return true;
    }

    // Where a view whose layer read escapes differs from the text it was read from: each
    // escape that takes a unit the layer made, and each made "+" (a blank in a form).
    std::vector<qsizetype> newPlaces(const View& v) const {
        std::vector<qsizetype> places;
        const QStringView t = v.text;
        for (qsizetype q = 0; q < t.size(); ++q) {
            const char16_t u = t[q].unicode();
            if (u == u'+' && v.isMade(q)) {
                places.push_back(q);
            } else if (isSign(u)) {
                const Escape e = TextEscapes::EscapeAt(t, q);
                if (e.length > 0 && v.anyMade(q, q + e.length))
                    places.push_back(q);
            }
        }
        return places;
    }

    // Every stretch of the view that spells the secret, each of its characters as written or
    // in any one escape ("%21", "+", "&excl;", "&#033", "\u0021", "\x21", ...), found as page
    // stretches: everywhere in a view that is all new, else where it holds one of `places`.
    // The places the secret may have reached are followed side by side, so the work stays
    // linear in the secret's length however the escapes overlap.
    void findSpelled(const View& v, const std::vector<qsizetype>& places) {
        const QStringView t = v.text;
        auto& now = m_now;
        auto& next = m_next;
        const auto spelledFrom = [&](qsizetype start) {
            now.assign(1, {start, 0});
            qsizetype end = -1;
            while (!now.empty()) {
                next.clear();
                for (const auto& [p, matched] : now) {
                    if (p >= t.size())
                        continue;
                    Escape options[4] = {Escape(t[p].unicode(), 1)};
                    if (t[p] == u'+')
                        options[1] = Escape(u' ', 1);
                    options[2] = TextEscapes::EscapeAt(t, p);
                    if (options[2].length > 3 && t[p] == u'%')
                        options[3] = TextEscapes::PercentByteAt(t, p);
                    for (const Escape& o : options) {
                        if (o.length == 0 || !stands(o, matched))
                            continue;
                        const std::pair<qsizetype, qsizetype> reached{p + o.length, matched + o.count};
                        if (reached.second == m_secret.size())
                            end = std::max(end, reached.first);
                        else if (std::find(next.begin(), next.end(), reached) == next.end())
                            next.push_back(reached);
                    }
                }
                std::swap(now, next);
            }
            if (end > start)
                found.emplace_back(v.pageFrom(start), v.pageTo(end - 1));
        };
        const char16_t* units = t.utf16();
        const auto scan = [&](qsizetype from, qsizetype to) {
            for (qsizetype start = from; start < to; ++start) {
                const char16_t c = units[start];
                if (c < 256 ? m_begins[c] : c == m_first)
                    spelledFrom(start);
            }
        };
        if (v.allNew) {
            scan(0, t.size());
            return;
        }
        const qsizetype reach = TextEscapes::LongestEscape * m_secret.size();
        qsizetype done = 0;
        for (const qsizetype place : places) {
            scan(std::max(done, place - reach), place + 1);
            done = std::max(done, place + 1);
        }
    }

    // The view with every escape read, of whatever kind; false when it had none.
    static bool decodeEscapes(const View& v, View& out) {
        const QStringView t = v.text;
        const auto escapeAt = [&](qsizetype p) {
            return isSign(t[p].unicode()) ? TextEscapes::EscapeAt(t, p).length > 0 : false;
        };
        qsizetype p = 0;
        while (p < t.size() && !escapeAt(p))
            ++p;
        if (p == t.size())
            return false;
        // An escape never makes more units than it takes.
        out.start(v, t.size());
        for (qsizetype q = 0; q < p; ++q)
            out.add(t[q].unicode(), v.pageFrom(q), v.pageTo(q), false);
        while (p < t.size()) {
            const char16_t u = t[p].unicode();
            const Escape e = isSign(u) ? TextEscapes::EscapeAt(t, p) : Escape();
            if (e.length == 0) {
                out.add(u, v.pageFrom(p), v.pageTo(p), false);
                ++p;
                continue;
            }
            for (int i = 0; i < e.count; ++i)
                out.add(e.units[i], v.pageFrom(p), v.pageTo(p + e.length - 1), true);
            p += e.length;
        }
        out.seal();
        return true;
    }

    // Each run of Base64 letters (either alphabet) long enough to hold the secret, and new
    // in this view, decoded and searched: from each of its first four letters, since where
    // its groups of four begin is not known (it may be part of a longer Base64 text).
    void findInBase64(const View& v) {
        const QStringView t = v.text;
        View& decoded = m_views[size_t(v.layers + 1)];
        for (qsizetype first = 0; first < t.size();) {
            qsizetype end = first;
            while (end < t.size() && base64Value(t[end].unicode()) >= 0)
                ++end;
            if (end - first >= m_shortestRun && v.anyMade(first, end))
                for (qsizetype lead = first; lead < first + 4 && end - lead >= m_shortestRun; ++lead) {
                    decodeBase64(v, lead, end, decoded);
                    search(decoded);
                }
            first = end + 1;
        }
    }

    // The Base64 letters [first, end) of the view as characters (TextEscapes::CharacterAt),
    // each unit's stretch the letters that carry its bits.
    void decodeBase64(const View& v, qsizetype first, qsizetype end, View& out) {
        std::vector<quint8>& bytes = m_bytes;
        bytes.resize(size_t(end - first) * 3 / 4);
        quint32 bits = 0;
        int count = 0;
        qsizetype size = 0;
        for (qsizetype p = first; p < end; ++p) {
            bits = (bits << 6) | quint32(base64Value(v.text[p].unicode()));
            count += 6;
            if (count >= 8) {
                count -= 8;
                bytes[size_t(size++)] = quint8(bits >> count);
            }
        }
        out.start(v, size);
        // Byte k holds bits 8k to 8k+7 of the letters, six to a letter.
        const auto from = [&](qsizetype k) { return v.pageFrom(first + k * 8 / 6); };
        const auto to = [&](qsizetype k) { return v.pageTo(first + (k * 8 + 7) / 6); };
        for (qsizetype k = 0; k < size;) {
            if (bytes[size_t(k)] < 0x80) {
                out.add(bytes[size_t(k)], from(k), to(k), true);
                ++k;
                continue;
            }
            const Escape c = TextEscapes::CharacterAt(bytes.data(), size, k);
            for (int i = 0; i < c.count; ++i)
                out.add(c.units[i], from(k), to(k + c.length - 1), true);
            k += c.length;
        }
        out.seal();
    }
};

} // namespace

QString MaskSecret(QString text, const QString& secret) {
    if (secret.isEmpty() || text.isEmpty())
        return text;
    Finder finder(secret);
    View page;
    page.text = text;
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
