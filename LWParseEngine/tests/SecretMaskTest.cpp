// The mask on its own, for what a site test cannot easily make: percent bytes that read both
// as a UTF-8 character and as Windows-1252 letters.
#include "LWParseEngine/SecretMask.h"
#include "tests/support/QtPrinters.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(SecretMask, PercentBytesAreReadInEveryCharacterSetAPageMayHaveSentThem) {
    const QString secret = QString::fromUtf8("\u00DC\u20ACrich");
    const struct {
        const char* name;
        const char* page;
    } cases[] = {
        {"UTF-8", "[%C3%9C%E2%82%ACrich]"},
        // Its bytes DC 80 would also spell the one UTF-8 character U+0700.
        {"Windows-1252", "[%DC%80rich]"},
        {"Windows-1252 in lower case, encoded once more", "[%25dc%2580rich]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LWParseEngine::MaskSecret(QLatin1String(c.page), secret), QStringLiteral("[********]"));
    }
}

// A page's Base64 text may hold the password's own Base64 after any number of its letters, so
// the password's groups of four may begin at any of four places in the run.
TEST(SecretMask, APasswordsBase64IsMaskedWhereverItsGroupsOfFourBeginInTheRun) {
    const QString secret = QStringLiteral("Pw! x&<'Z>+%9q");
    const QString letters = QString::fromLatin1(secret.toUtf8().toBase64()); // 19 letters and "="
    for (const char* before : {"", "Q", "QU", "QUJ", "QUJD", "QUJDRA"}) {
        SCOPED_TRACE(before);
        const QString page = QStringLiteral("[") + QLatin1String(before) + letters + QStringLiteral("]");
        EXPECT_EQ(LWParseEngine::MaskSecret(page, secret),
                  QStringLiteral("[") + QLatin1String(before) + QStringLiteral("********=]"));
    }
}

// A layer of escapes may make the rest of an escape whose sign was written before it: "%23"
// reads as "#", and the "&" before it then begins "&#33;", "!". The password is found in such
// an echo whatever kind of escape the sign begins.
TEST(SecretMask, AnEscapeWhoseSignLiesBeforeWhatALayerMadeIsRead) {
    const QString secret = QStringLiteral("Pw!");
    const struct {
        const char* name;
        const char* page;
    } cases[] = {
        {"a character reference by number", "[Pw&%2333;]"},
        {"a character reference in hexadecimal", "[Pw&%23x21;]"},
        {"a percent escape", "[Pw%%32%31]"},
        {"a backslash escape", "[Pw\\u%30021]"},
        {"the sign made by an earlier layer as well", "[Pw%26%2333;]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LWParseEngine::MaskSecret(QLatin1String(c.page), secret), QStringLiteral("[********]"));
    }
}

} // namespace
