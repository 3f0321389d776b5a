/*
 * Tests lw::protectSecret, lw::unprotectSecret and the key file named by lw::secretKeyFile, each
 * test under a temporary home held by the fixture. The tests cover several things: round trips,
 * and two protections of the same text differing from each other; plain values passing through
 * without a key being made; the key file's place, mode and size; and the width of the longest
 * 50-character value. They also cover how damaged values, foreign keys and damaged, longer or
 * missing key files fail. Failures are read as lw::Error numbers, and the tests check that a key
 * file is never replaced.
 */
#include "platform/Secrets.h"

#include "platform/Error.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

class SecretsTest : public ::testing::Test {
protected:
    lw::test::TempHome home;

    // Returns the number of the lw::Error that f throws, or 0 when f returns normally; exceptions
    // of other types are not caught.
    static long errorNumberOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const lw::Error& e) {
            return e.number();
        }
        return 0;
    }
};

TEST_F(SecretsTest, RoundTripsAndNeverHoldsTheTextInClear) {
    const QString passwords[] = {QStringLiteral("hunter2"), QStringLiteral("pässwörd ✓ 𝄞"),
                                 QString(50, QLatin1Char('x'))};
    for (const QString& plain : passwords) {
        const QString stored = lw::protectSecret(plain);
        EXPECT_TRUE(lw::isProtectedSecret(stored));
        EXPECT_FALSE(stored.contains(plain));
        EXPECT_NE(stored, lw::protectSecret(plain)) << "each value gets its own nonce";
        EXPECT_EQ(lw::unprotectSecret(stored), plain);
    }
}

TEST_F(SecretsTest, PlainValueStoredEarlierReadsUnchanged) {
    // The cases include an empty value and a short text beginning with a brace; each must come
    // back unchanged.
    for (const QString& plain : {QStringLiteral("hunter2"), QString(), QStringLiteral("{LWP")})
        EXPECT_EQ(lw::unprotectSecret(plain), plain);
    // Reading a plain value needs no key and makes none.
    EXPECT_FALSE(QFileInfo::exists(lw::secretKeyFile()));
}

TEST_F(SecretsTest, KeyFileIsPrivateToItsOwnerAndInTheConfigFolder) {
    lw::protectSecret(QStringLiteral("a"));
    const QString key = lw::secretKeyFile();
    EXPECT_TRUE(key.startsWith(home.path()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
    // Only the owner's read and write bits may be set, and the key is 32 bytes.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(SecretsTest, WidestFiftyCharacterPasswordFitsTheDeclaredWidth) {
    QString widest;
    for (int i = 0; i < 25; ++i)
        widest += QString::fromUtf8("\xF0\x9D\x84\x9E"); // a 4-byte character, two UTF-16 units
    QString fifty4Byte = widest + widest;                // 50 characters of 4 bytes each
    // size() counts UTF-16 units: 50 such characters are 100 units and 200 UTF-8 bytes.
    EXPECT_LE(lw::protectSecret(fifty4Byte).size(), lw::kProtectedSecretWidth);
}

TEST_F(SecretsTest, DamageAndForeignKeysFailWithoutShowingTheSecret) {
    const QString plain = QStringLiteral("s3cret-pass");
    const QString stored = lw::protectSecret(plain);

    QString tampered = stored;
    // Swaps the character three from the end between 'A' and 'B', so the value changes whichever
    // letter was there.
    tampered[tampered.size() - 3] =
        tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const QString otherKey = home.file(QStringLiteral("other/password.key"));
    // A second key file under the same home yields a value that the default key must not open.
    const QString otherStored = lw::protectSecret(plain, otherKey);

    struct Case {
        const char* name;
        QString value;
    };
    for (const Case& c :
         {Case{"tampered", tampered}, Case{"truncated", stored.left(10)}, Case{"other user's key", otherStored}}) {
        try {
            lw::unprotectSecret(c.value);
            // Reached only when unprotectSecret returned instead of throwing.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const lw::Error& e) {
            EXPECT_EQ(e.number(), lw::kSecretOpenError) << c.name;
            // The error text must not carry the plain secret.
            EXPECT_FALSE(e.description().contains(plain)) << c.name;
        }
    }
}

TEST_F(SecretsTest, MissingOrDamagedKeyIsAnErrorAndIsNeverReplaced) {
    const QString stored = lw::protectSecret(QStringLiteral("abc"));
    QFile key(lw::secretKeyFile());

    // The key becomes 5 bytes; both directions must then fail with kSecretKeyError and leave those
    // bytes as they are.
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();
    EXPECT_EQ(errorNumberOf([&] { lw::unprotectSecret(stored); }), lw::kSecretKeyError);
    EXPECT_EQ(errorNumberOf([&] { lw::protectSecret(QStringLiteral("x")); }), lw::kSecretKeyError);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray("short"));
    key.close();

    // With the key removed, reading fails and must not create a new key file.
    ASSERT_TRUE(key.remove());
    EXPECT_EQ(errorNumberOf([&] { lw::unprotectSecret(stored); }), lw::kSecretKeyError);
    EXPECT_FALSE(key.exists()) << "reading must not make a new key that can open nothing";
}

} // namespace

namespace {

// A key file someone changed by hand: one longer than the key is damaged like a shorter one
// (a key read from its first bytes could be the wrong one), and one widened to other users
// is tightened back to its owner alone when it is next read.
TEST_F(SecretsTest, AKeyFileLongerThanTheKeyIsRefusedAndAWidenedOneIsTightenedBack) {
    const QString stored = lw::protectSecret(QStringLiteral("abc"));
    const QByteArray keyPath = QFile::encodeName(lw::secretKeyFile());
    QFile key(lw::secretKeyFile());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray original = key.readAll();
    key.close();
    // The stored key is 32 bytes; the loop below tries 33 bytes (a trailing newline) and 64 bytes
    // (the key twice).
    ASSERT_EQ(original.size(), 32);

    for (const QByteArray& longer : {original + '\n', original + original}) {
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(longer);
        key.close();
        EXPECT_EQ(errorNumberOf([&] { lw::unprotectSecret(stored); }), lw::kSecretKeyError) << longer.size();
        EXPECT_EQ(errorNumberOf([&] { lw::protectSecret(QStringLiteral("x")); }), lw::kSecretKeyError);
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        EXPECT_EQ(key.readAll(), longer) << "a damaged key file is never replaced";
        key.close();
    }

    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(original);
    key.close();
    // The restored key is widened to 0644; a successful read must set it back to 0600.
    ASSERT_EQ(::chmod(keyPath.constData(), 0644), 0);
    EXPECT_EQ(lw::unprotectSecret(stored), QStringLiteral("abc"));
    struct stat st {};
    ASSERT_EQ(::stat(keyPath.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
