#include "LWParseEngine/ItemNumbers.h"

#include "LWParseEngine/PageText.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace LWParseEngine {

QString ItemDigits(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    qsizetype first = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        if (first < 0 && c != u'0')
            first = i;
    }
    return first < 0 ? QString() : t.mid(first);
}

bool IsItem(const QString& asked, const QString& named) {
    const QString digits = ItemDigits(asked);
    return (digits.isEmpty() ? asked.trimmed() : digits) == named;
}

QString OtherItem(const QString& asked, const QStringList& named) {
    for (const QString& item : named)
        if (!item.isEmpty() && !IsItem(asked, item))
            return item;
    return {};
}

QString OnlyOtherItem(const QString& asked, const QStringList& named) {
    for (const QString& item : named)
        if (IsItem(asked, item))
            return {};
    return OtherItem(asked, named);
}

QStringList ItemsOfAddress(const QString& address) {
    QStringList items;
    if (address.isEmpty())
        return items;
    const QUrl url(address);
    for (const auto& [key, value] : QUrlQuery(url.query()).queryItems(QUrl::FullyDecoded))
        if (key.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0)
            items << ItemDigits(value);
    // "/itm/<number>" or "/itm/<name>/<number>": the last segment of digits after "itm".
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    qsizetype itm = -1;
    for (qsizetype i = 0; i < segments.size() && itm < 0; ++i)
        if (segments[i].compare(QLatin1String("itm"), Qt::CaseInsensitive) == 0)
            itm = i;
    if (itm >= 0)
        for (qsizetype i = segments.size() - 1; i > itm; --i)
            if (const QString digits = ItemDigits(segments[i]); !digits.isEmpty()) {
                items << digits;
                break;
            }
    items.removeAll(QString());
    return items;
}

bool SameAddress(const QString& a, const QString& b) {
    const QUrl x(a), y(b);
    const auto port = [](const QUrl& u) {
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return x.scheme().compare(y.scheme(), Qt::CaseInsensitive) == 0 &&
           x.host().compare(y.host(), Qt::CaseInsensitive) == 0 && port(x) == port(y) &&
           x.path(QUrl::FullyDecoded) == y.path(QUrl::FullyDecoded) &&
           QUrlQuery(x.query()).queryItems(QUrl::FullyDecoded) == QUrlQuery(y.query()).queryItems(QUrl::FullyDecoded);
}

namespace {

bool isWordUnit(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Whether `word` (small ASCII letters) stands at `at`, in any case.
bool wordAt(QStringView text, qsizetype at, QLatin1String word) {
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Past blanks and whole tags, which stand between words as a blank does ("item <b>1002</b>").
qsizetype skipBlanks(QStringView text, qsizetype at) {
    while (at < text.size()) {
        if (text[at].isSpace()) {
            ++at;
        } else if (text[at] == u'<') {
            const qsizetype close = text.indexOf(u'>', at);
            if (close < 0)
                return text.size();
            at = close + 1;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

// One pass over the text, outside tags: a bid's page is read on the bid's way, at any size.
QStringList ItemsNamedIn(QStringView text) {
    QStringList items;
    const qsizetype n = text.size();
    bool inTag = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        if ((c != u'i' && c != u'I') || !wordAt(text, i, QLatin1String("item")) || (i > 0 && isWordUnit(text[i - 1])))
            continue;
        qsizetype at = skipBlanks(text, i + 4);
        if (wordAt(text, at, QLatin1String("number")))
            at = skipBlanks(text, at + 6);
        if (at < n && (text[at] == u'#' || text[at] == u':'))
            at = skipBlanks(text, at + 1);
        const qsizetype digits = at;
        while (at < n && text[at].unicode() >= u'0' && text[at].unicode() <= u'9')
            ++at;
        // "item 1002" and not "item 1002x" nor "itemize"
        if (at > digits && (at == n || !isWordUnit(text[at])))
            if (const QString number = ItemDigits(text.mid(digits, at - digits).toString()); !number.isEmpty())
                items << number;
        i = at - 1;
    }
    return items;
}

// A form's fields are its inputs between one form tag and the next, opening or closing: an
// input past a form's end belongs to no form of its own, and a page may hold several forms
// (a search box, a watch list) beside the bid's.
QString BidFormItem(const QString& page) {
    static const QRegularExpression tag(QStringLiteral("<(/?form|input)(?=[\\s/>])([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s\"'=/>]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+)))?"));
    QString text = page;
    mMain::StripComments(text); // a form in a comment is not the page's
    int form = 0;
    int keyForm = -1;
    QList<std::pair<int, QString>> items; // each "item" field's value, by its form
    for (auto tags = tag.globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch t = tags.next();
        if (t.capturedView(1).compare(QLatin1String("input"), Qt::CaseInsensitive) != 0) {
            ++form;
            continue;
        }
        // The first of each attribute counts, as a browser reads a tag.
        std::optional<QString> name, value;
        for (auto attributes = attribute.globalMatch(t.capturedView(2)); attributes.hasNext();) {
            const QRegularExpressionMatch a = attributes.next();
            const QString read = a.captured(2) + a.captured(3) + a.captured(4);
            if (!name && a.capturedView(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                name = read.trimmed();
            else if (!value && a.capturedView(1).compare(QLatin1String("value"), Qt::CaseInsensitive) == 0)
                value = read;
        }
        if (!name)
            continue;
        if (keyForm < 0 && name->compare(QLatin1String("key"), Qt::CaseInsensitive) == 0)
            keyForm = form;
        else if (name->compare(QLatin1String("item"), Qt::CaseInsensitive) == 0)
            items.append({form, value.value_or(QString())});
    }
    for (const auto& [itemForm, value] : items)
        if (itemForm == keyForm)
            return ItemDigits(value);
    return {};
}

} // namespace LWParseEngine
