#include "LWParseEngine/ItemNumbers.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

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

QStringList ItemsNamedIn(QStringView text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression item(QStringLiteral("\\bitem\\s*(?:number\\s*)?[#:]?\\s*(\\d+)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString words = text.toString();
    if (words.contains(u'<'))
        words.replace(tag, QStringLiteral(" "));
    QStringList items;
    for (auto it = item.globalMatch(words); it.hasNext();)
        if (const QString digits = ItemDigits(it.next().captured(1)); !digits.isEmpty())
            items << digits;
    return items;
}

} // namespace LWParseEngine
