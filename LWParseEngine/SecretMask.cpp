#include "LWParseEngine/SecretMask.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace LWParseEngine {

namespace {

const QString kMask = QStringLiteral("********");

QString namedEntity(char32_t c) {
    static const std::pair<char32_t, const char*> named[] = {
        {U'&', "&amp;"}, {U'<', "&lt;"}, {U'>', "&gt;"}, {U'"', "&quot;"}, {U'\'', "&apos;"}, {U'\u00a0', "&nbsp;"},
    };
    for (const auto& [character, entity] : named)
        if (character == c)
            return QString::fromLatin1(entity);
    return {};
}

// The ways one character of the secret may stand in a page, as a pattern.
QString characterForms(char32_t c) {
    const QString literal = QString::fromUcs4(&c, 1);
    QStringList forms{QRegularExpression::escape(literal)};
    if (const QString named = namedEntity(c); !named.isEmpty())
        forms << QRegularExpression::escape(named);
    forms << QStringLiteral("&#0*%1;?").arg(quint32(c)) << QStringLiteral("&#[xX]0*(?i:%1);?").arg(quint32(c), 0, 16);
    QString percent;
    for (const char byte : literal.toUtf8())
        percent += QStringLiteral("%(?i:%1)").arg(quint8(byte), 2, 16, QLatin1Char('0'));
    forms << percent;
    if (c == U' ')
        forms << QStringLiteral("\\+");
    return QStringLiteral("(?:") + forms.join(u'|') + u')';
}

QRegularExpression encodedForms(const QString& secret) {
    QString pattern;
    for (const char32_t c : secret.toUcs4())
        pattern += characterForms(c);
    return QRegularExpression(pattern);
}

// The Base64 texts that only the secret's bytes decide: alone (without padding), and at
// each of the three places it may start inside a longer Base64 text.
QStringList base64Forms(const QString& secret) {
    const QByteArray bytes = secret.toUtf8();
    QStringList forms;
    for (const auto options : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        forms << QString::fromLatin1(bytes.toBase64(options | QByteArray::OmitTrailingEquals));
        for (int lead = 0; lead < 3; ++lead) {
            const QByteArray encoded = (QByteArray(lead, '\0') + bytes).toBase64(options);
            const int first = (lead * 8 + 5) / 6;               // the first character free of the lead
            const int end = (lead + int(bytes.size())) * 8 / 6; // past the last one free of what follows
            // Shorter pieces would stand for too much else of a page.
            if (end - first >= 4)
                forms << QString::fromLatin1(encoded.mid(first, end - first));
        }
    }
    forms.removeDuplicates();
    // Longer forms first, so a shorter one never leaves part of a longer one behind.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return forms;
}

} // namespace

QString MaskSecret(QString text, const QString& secret) {
    if (secret.isEmpty())
        return text;
    text.replace(encodedForms(secret), kMask);
    for (const QString& form : base64Forms(secret))
        if (!form.isEmpty())
            text.replace(form, kMask);
    return text;
}

} // namespace LWParseEngine
