/*
 * Tests for the Registry layer, which keeps keys and typed values for two hives in files under the
 * config folder of each test's TempHome. Values go in with setValue and come back through value,
 * values, subKeys and valueNames. Names and paths ignore case, and plain text in a hand-written
 * file reads as a string. A RegistryBatch holds one thread's writes until it ends or commits, and
 * shows them to that thread only. runHelper reads and writes through a separate process, and
 * fileStamp tells whether the hive file was rewritten.
 */
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lw;

namespace {

constexpr RegistryHive HKCU = RegistryHive::CurrentUser;
constexpr RegistryHive HKLM = RegistryHive::LocalMachine;

// Each test starts from a new home folder, so keys written by one test are not there in the next.
class RegistryTest : public ::testing::Test {
protected:
    test::TempHome home;
};

// Runs the helper whose path comes from LW_REGISTRY_HELPER and waits up to 30 seconds. A non-zero
// exit fails the test and shows the helper's error output; the standard output is returned.
QString runHelper(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LW_REGISTRY_HELPER), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(RegistryTest, ValuesKeepTheirTypes) {
    // Four bytes, high byte first, so the value reads as 0x0102, which is 258.
    const QByteArray be("\x00\x00\x01\x02", 4);
    // Strings that look like stored type markers, or like Qt's byte-array form, must come back as
    // the same text, so the writer has to keep them apart from real markers. The empty string and
    // empty byte arrays check that nothing turns into a missing value.
    const RegistryValue cases[] = {
        RegistryValue::string(QStringLiteral("plain text")),
        RegistryValue::string(QString()),
        RegistryValue::string(QStringLiteral("dword:00000001")), // looks like a marker, stays text
        RegistryValue::string(QStringLiteral("@ByteArray(x)")),
        RegistryValue::string(QStringLiteral("a, b; \"c\" = d\\e")),
        RegistryValue::string(QStringLiteral("Grüße €")),
        RegistryValue::string(QStringLiteral("%TEMP%\\x"), RegExpandSz),
        RegistryValue::multiString({QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("100%")}),
        RegistryValue::dword(0xFFFFFFFEu),
        RegistryValue::bytes(RegDwordBigEndian, be),
        RegistryValue::bytes(RegBinary, QByteArray("\x00\xff\x10", 3)),
        RegistryValue::bytes(RegBinary, QByteArray()),
        RegistryValue::bytes(RegLink, QByteArray("ab")),
        RegistryValue::bytes(11, QByteArray("z")),
    };
    // Each case goes under its own name, v0 to v13, so no write replaces another.
    int i = 0;
    for (const RegistryValue& v : cases) {
        const QString name = QStringLiteral("v%1").arg(i++);
        ASSERT_TRUE(Registry::setValue(HKCU, QStringLiteral("Software\\Lotwise\\Types"), name, v));
        const auto back = Registry::value(HKCU, QStringLiteral("Software\\Lotwise\\Types"), name);
        ASSERT_TRUE(back) << name.toStdString();
        EXPECT_EQ(back->type, v.type) << name.toStdString();
        EXPECT_EQ(back->text, v.text) << name.toStdString();
        EXPECT_EQ(back->data, v.data) << name.toStdString();
    }
    // A multi-string's text is each entry followed by a NUL, so two one-letter entries give four
    // characters.
    EXPECT_EQ(RegistryValue::multiString({QStringLiteral("a"), QStringLiteral("b")}).text,
              QString::fromUtf16(u"a\0b\0", 4));
    EXPECT_EQ(RegistryValue::bytes(RegDwordBigEndian, be).number(), 258u);
}

TEST_F(RegistryTest, HandWrittenFileReadsPlainTextAsStringAndMarkersAsTypes) {
    QFile f(Registry::hiveFile(HKLM));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written by hand in the ini form the hive file uses: a group for the first path part, then
    // the rest of the key path and the name joined by backslashes.
    f.write("[Software]\n"
            "Lotwise\\Components\\Plug\\Name=Plug\n"
            "Lotwise\\Components\\Plug\\Order=dword_be:00000102\n"
            "Lotwise\\Components\\Plug\\Bad=dword:xyz\n");
    f.close();
    const QString key = QStringLiteral("Software\\Lotwise\\Components\\Plug\\");
    EXPECT_EQ(Registry::value(HKLM, key, QStringLiteral("Name")), RegistryValue::string(QStringLiteral("Plug")));
    // A dword_be marker with valid hex is read as that type, so 00000102 gives 258.
    EXPECT_EQ(Registry::value(HKLM, key, QStringLiteral("Order"))->number(), 258u);
    // A marker whose hex cannot be read does not fail the read; the whole text comes back as a
    // plain string.
    EXPECT_EQ(Registry::value(HKLM, key, QStringLiteral("Bad")), RegistryValue::string(QStringLiteral("dword:xyz")));
    EXPECT_FALSE(Registry::value(HKCU, key, QStringLiteral("Name"))); // the other hive
}

TEST_F(RegistryTest, KeysAreCreatedWithTheirParentsAndNamesIgnoreCase) {
    // A trailing backslash and letter case make no difference to which key is meant, as the
    // lookups below with other spellings show.
    const QString deep = QStringLiteral("Software\\Lotwise\\A\\B\\C\\");
    EXPECT_FALSE(Registry::keyExists(HKCU, deep));
    // Creating a deep key creates every key above it, so the parent lists exactly one subkey.
    ASSERT_TRUE(Registry::createKey(HKCU, deep));
    EXPECT_TRUE(Registry::keyExists(HKCU, deep));
    EXPECT_TRUE(Registry::keyExists(HKCU, QStringLiteral("software\\LOTWISE\\a")));
    EXPECT_EQ(Registry::subKeys(HKCU, QStringLiteral("Software\\Lotwise\\A\\B")), QStringList{QStringLiteral("C")});
    EXPECT_TRUE(Registry::valueNames(HKCU, deep).isEmpty());

    ASSERT_TRUE(Registry::setValue(HKCU, QStringLiteral("SOFTWARE\\lotwise\\a\\b\\c"), QStringLiteral("Left"),
                                   RegistryValue::dword(5)));
    // Two names that differ only in case are one value. The later write sets the number to 7,
    // while the spelling stored first, Left, is the one listed.
    ASSERT_TRUE(Registry::setValue(HKCU, deep, QStringLiteral("LEFT"), RegistryValue::dword(7)));
    EXPECT_EQ(Registry::valueNames(HKCU, deep), QStringList{QStringLiteral("Left")});
    EXPECT_EQ(Registry::value(HKCU, deep, QStringLiteral("left"))->number(), 7u);
}

TEST_F(RegistryTest, DefaultValueAndOddNamesDoNotClash) {
    const QString key = QStringLiteral("Software\\Classes\\.abc");
    // The empty name is the key's default value. Names with an at sign, slashes, a backslash or a
    // percent sign must each be stored apart, and not be mistaken for the default or for path
    // separators.
    const QStringList names = {QString(),
                               QStringLiteral("@"),
                               QStringLiteral("@key"),
                               QStringLiteral("a/b"),
                               QStringLiteral("c\\d"),
                               QStringLiteral("50%")};
    for (const QString& n : names)
        ASSERT_TRUE(Registry::setValue(HKCU, key, n, RegistryValue::string(QStringLiteral("=") + n)));
    for (const QString& n : names)
        EXPECT_EQ(Registry::value(HKCU, key, n)->text, QStringLiteral("=") + n) << n.toStdString();
    // Both lists are sorted before comparing, because the order valueNames returns is not part of
    // what is checked.
    QStringList listed = Registry::valueNames(HKCU, key);
    listed.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
    const QString parent = QStringLiteral("Software\\Lotwise\\P");
    const QString child = parent + QStringLiteral("\\Child");
    ASSERT_TRUE(Registry::setValue(HKCU, child, QStringLiteral("x"), RegistryValue::string(QStringLiteral("1"))));
    // Each failing delete returns false and leaves things as they were: a key with subkeys, a
    // missing key, and the empty path, which is the root.
    EXPECT_FALSE(Registry::deleteKey(HKCU, parent)) << "a key with subkeys stays";
    EXPECT_FALSE(Registry::deleteKey(HKCU, parent + QStringLiteral("\\Missing")));
    EXPECT_FALSE(Registry::deleteKey(HKCU, QString())) << "the root stays";
    // The value name matches regardless of case, so X removes x and a second delete finds nothing.
    EXPECT_TRUE(Registry::deleteValue(HKCU, child, QStringLiteral("X")));
    EXPECT_FALSE(Registry::deleteValue(HKCU, child, QStringLiteral("x")));
    EXPECT_TRUE(Registry::keyExists(HKCU, child)) << "a key outlives its last value";
    EXPECT_TRUE(Registry::deleteKey(HKCU, child));
    EXPECT_FALSE(Registry::keyExists(HKCU, child));
    EXPECT_TRUE(Registry::keyExists(HKCU, parent)) << "the key above outlives its last subkey";
}

// Every value of a key at once, as value() reads each: their types kept, the default value
// by its empty name, and what this thread's batch holds for the key.
TEST_F(RegistryTest, AllValuesOfAKeyAtOnce) {
    const QString key = QStringLiteral("Software\\Lotwise\\Record");
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Folder"), RegistryValue::string(QStringLiteral("/x"))));
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Count"), RegistryValue::dword(7)));
    ASSERT_TRUE(Registry::setValue(HKCU, key, QString(), RegistryValue::string(QStringLiteral("default"))));
    // values promises no order, so both sides are compared sorted by name, where the empty default
    // name sorts first.
    const auto sorted = [](QList<std::pair<QString, RegistryValue>> all) {
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return all;
    };
    using Values = QList<std::pair<QString, RegistryValue>>;
    EXPECT_EQ(sorted(Registry::values(HKCU, key)),
              (Values{{QString(), RegistryValue::string(QStringLiteral("default"))},
                      {QStringLiteral("Count"), RegistryValue::dword(7)},
                      {QStringLiteral("Folder"), RegistryValue::string(QStringLiteral("/x"))}}));
    // A missing key gives an empty list rather than a failure.
    EXPECT_TRUE(Registry::values(HKCU, key + QStringLiteral("\\Missing")).isEmpty());
    {
        // Inside a batch, the same thread sees its pending writes. FOLDER overwrites the stored
        // Folder, which keeps its first spelling, and At is new.
        RegistryBatch batch;
        ASSERT_TRUE(
            Registry::setValue(HKCU, key, QStringLiteral("FOLDER"), RegistryValue::string(QStringLiteral("/y"))));
        ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("At"), RegistryValue::string(QStringLiteral("now"))));
        EXPECT_EQ(sorted(Registry::values(HKCU, key)),
                  (Values{{QString(), RegistryValue::string(QStringLiteral("default"))},
                          {QStringLiteral("At"), RegistryValue::string(QStringLiteral("now"))},
                          {QStringLiteral("Count"), RegistryValue::dword(7)},
                          {QStringLiteral("Folder"), RegistryValue::string(QStringLiteral("/y"))}}));
    }
}

// Many keys deleted at once, as deleteKey deletes each: a key with subkeys, a missing one and
// the root stay (and say so), the keys above outlive their last subkey, and the others stay.
TEST_F(RegistryTest, DeletingManyKeysAtOnce) {
    const QString parent = QStringLiteral("Software\\Lotwise\\Records");
    QStringList gone;
    {
        // The 300 writes go in one batch. With i % 3 != 0, two of every three keys, 200 in all,
        // are queued for deletion, leaving the 100 multiples of three.
        RegistryBatch batch;
        for (int i = 1; i <= 300; ++i) {
            const QString key = parent + QStringLiteral("\\%1").arg(i);
            ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("x"), RegistryValue::string(QString::number(i))));
            if (i % 3 != 0)
                gone << key;
        }
    }
    const QString nested = QStringLiteral("Software\\Lotwise\\Nested");
    ASSERT_TRUE(Registry::setValue(HKCU, nested + QStringLiteral("\\Inner"), QStringLiteral("x"),
                                   RegistryValue::string(QStringLiteral("1"))));

    // The first key is named twice, and deleting it the second time does not make the call fail.
    EXPECT_TRUE(Registry::deleteKeys(HKCU, gone + QStringList{gone.front()})); // one named twice
    EXPECT_EQ(Registry::subKeys(HKCU, parent).size(), 100);
    EXPECT_EQ(Registry::value(HKCU, parent + QStringLiteral("\\3"), QStringLiteral("x"))->text, QStringLiteral("3"));
    EXPECT_FALSE(Registry::keyExists(HKCU, gone.back()));
    // nested has a subkey, the second key is missing and the empty string is the root. So the call
    // returns false and each of them stays as it was.
    EXPECT_FALSE(Registry::deleteKeys(HKCU, {nested, parent + QStringLiteral("\\Missing"), QString()}));
    EXPECT_TRUE(Registry::keyExists(HKCU, nested + QStringLiteral("\\Inner")));

    QStringList rest;
    // Deleting the remaining 100 removes every child, while the parent itself stays.
    for (int i = 3; i <= 300; i += 3)
        rest << parent + QStringLiteral("\\%1").arg(i);
    EXPECT_TRUE(Registry::deleteKeys(HKCU, rest));
    EXPECT_TRUE(Registry::subKeys(HKCU, parent).isEmpty());
    EXPECT_TRUE(Registry::keyExists(HKCU, parent)) << "the key above outlives its last subkey";
}

TEST_F(RegistryTest, ValueWrittenByOneProcessIsReadByAnother) {
    const QString key = QStringLiteral("Software\\Lotwise\\ProcessManager\\");
    ASSERT_TRUE(
        Registry::setValue(HKCU, key, QStringLiteral("ItemHost"), RegistryValue::string(QStringLiteral("a.test"))));
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("MaxDownloads"), RegistryValue::dword(7)));
    // The helper prints the type number, a colon and the text. A dword comes back as its four
    // bytes in hex, low byte first, so 7 prints as 07000000.
    EXPECT_EQ(runHelper({QStringLiteral("get"), QStringLiteral("HKCU"), key, QStringLiteral("ItemHost")}),
              QStringLiteral("1:a.test"));
    EXPECT_EQ(runHelper({QStringLiteral("get"), QStringLiteral("HKCU"), key, QStringLiteral("MaxDownloads")}),
              QStringLiteral("4:07000000"));

    // This process has the file cached by now; the other process's write must still show.
    runHelper({QStringLiteral("set"), QStringLiteral("HKCU"), key, QStringLiteral("ItemHost"),
               QStringLiteral("b.test:8080")});
    // This read must notice that the file changed under it and reload it, while keeping the
    // MaxDownloads value the helper did not touch.
    EXPECT_EQ(Registry::value(HKCU, key, QStringLiteral("ItemHost"))->text, QStringLiteral("b.test:8080"));
    EXPECT_EQ(Registry::value(HKCU, key, QStringLiteral("MaxDownloads"))->number(), 7u) << "other values kept";
}

TEST(ExpandEnvironmentStrings, Table) {
    // LW_TEST_DIR_VAR is set and LW_TEST_UNDEFINED_VAR cleared, so each row has a known outcome.
    qputenv("LW_TEST_DIR_VAR", "/tmp/lw");
    qunsetenv("LW_TEST_UNDEFINED_VAR");
    struct Case {
        const char* in;
        const char* out;
    };
    // An unknown name is left as it stands, with both percent signs. Its closing percent sign can
    // then open the next name, as in the fourth row. A lone or doubled percent sign is kept.
    const Case cases[] = {
        {"%LW_TEST_DIR_VAR%\\x", "/tmp/lw\\x"},
        {"%LW_TEST_UNDEFINED_VAR%\\x", "%LW_TEST_UNDEFINED_VAR%\\x"},
        {"50% of %LW_TEST_DIR_VAR%", "50% of /tmp/lw"}, // " of " is no variable; its closing '%' opens the next
        {"%LW_TEST_UNDEFINED_VAR%LW_TEST_DIR_VAR%", "%LW_TEST_UNDEFINED_VAR/tmp/lw"},
        {"%%", "%%"},
        {"100%", "100%"},
        {"a%LW_TEST_DIR_VAR%b%LW_TEST_DIR_VAR%", "a/tmp/lwb/tmp/lw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandEnvironmentStrings(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(RegistryTest, ADamagedHiveIsKeptAsideWithANoticeAndTheNewOneIsItsOwnersAlone) {
    QStringList notices;
    // Notices go to this list instead of the default handler; the handler is set back to null at
    // the end of the test.
    setNoticeHandler([&](const QString& text) { notices << text; });
    const QString file = Registry::hiveFile(HKCU);
    // Both damaged files hold a kept value. The second gives its length so the NUL bytes after it
    // are part of the file: 27 bytes of header, 7 of the value line and 3 more make 37.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a group header cut short", "[Software/Lotwise/General\nkept=1\n"},
        {"bytes settings never hold", QByteArray("[Software/Lotwise/General]\nkept=1\n\0\0\x01", 37)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // Files set aside by the previous case are removed, so exactly one set-aside file is
        // expected each time.
        for (const QString& old : QDir(configFolder()).entryList({QStringLiteral("*.unreadable-*")}))
            QFile::remove(configFolder() + u'/' + old);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // A damaged file reads as having no values, rather than failing or reading part of it.
        EXPECT_FALSE(Registry::value(HKCU, QStringLiteral("Software\\Lotwise\\General"), QStringLiteral("kept")));
        // The first write after the damage moves the old file aside, under the hive's name plus
        // .unreadable- and a suffix, and writes a new hive.
        ASSERT_TRUE(Registry::setValue(HKCU, QStringLiteral("Software\\Lotwise\\General"), QStringLiteral("new"),
                                       RegistryValue::string(QStringLiteral("1"))));

        const QStringList aside =
            QDir(configFolder()).entryList({QStringLiteral("HKEY_CURRENT_USER.ini.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(configFolder() + u'/' + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The set-aside file holds exactly the damaged bytes, and the single notice names it so it
        // can be found.
        EXPECT_EQ(kept.readAll(), c.bytes);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(aside[0])) << notices[0].toStdString();

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The new hive is readable and writable by its owner only: mode 0600, with every other
        // permission bit clear.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    setNoticeHandler(nullptr);
}

namespace {

// The hive file as it lies on the disk: which file it is and when it was last written.
std::pair<ino_t, qint64> fileStamp(const QString& file) {
    // Returns 0,0 when stat fails. Otherwise the inode tells a replaced file from the same one.
    // The modification time in nanoseconds tells whether the file was written, since a rewrite
    // within the same second would look unchanged in seconds alone.
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

TEST_F(RegistryTest, AValueWrittenAsItIsStoredLeavesTheFileAlone) {
    const QString key = QStringLiteral("Software\\Lotwise\\ViewManager");
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("AucOddColor"), RegistryValue::string("16777215")));
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Hot"), RegistryValue::dword(5)));
    const auto before = fileStamp(Registry::hiveFile(HKCU));
    // The same value under a name that differs only in case, and the same dword, count as
    // unchanged, so neither write touches the file.
    EXPECT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("aucoddcolor"), RegistryValue::string("16777215")));
    EXPECT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Hot"), RegistryValue::dword(5)));
    EXPECT_EQ(fileStamp(Registry::hiveFile(HKCU)), before);
    // A different number has to be written, so the stamp changes.
    EXPECT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Hot"), RegistryValue::dword(6)));
    EXPECT_NE(fileStamp(Registry::hiveFile(HKCU)), before);
    EXPECT_EQ(Registry::value(HKCU, key, QStringLiteral("Hot"))->number(), 6u);
}

TEST_F(RegistryTest, ABatchWritesItsValuesInOneWriteAndItsThreadReadsThemAtOnce) {
    const QString key = QStringLiteral("Software\\Lotwise\\ViewManager");
    const QString fresh = QStringLiteral("Software\\Lotwise\\New\\Below");
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Kept"), RegistryValue::string("as it was")));
    ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Twice"), RegistryValue::string("stored")));
    const QString file = Registry::hiveFile(HKCU);
    const auto before = fileStamp(file);
    // Runs a read on a new thread and waits for it. The batch belongs to this thread, so that read
    // sees only what is in the file.
    const auto elsewhere = [&](const QString& path, const QString& name) {
        std::optional<RegistryValue> seen;
        std::thread other([&] { seen = Registry::value(HKCU, path, name); });
        other.join();
        return seen;
    };
    {
        RegistryBatch batch;
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Swatch%1").arg(i), RegistryValue::dword(i)));
        ASSERT_TRUE(Registry::setValue(HKCU, fresh, QStringLiteral("Name"), RegistryValue::string("x")));
        // Changed, then changed back: what is stored stays.
        ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Twice"), RegistryValue::string("changed")));
        ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Twice"), RegistryValue::string("stored")));

        // Nothing reaches the file during the batch, yet reads on this thread already see the
        // pending values, including the parent key made for fresh.
        EXPECT_EQ(fileStamp(file), before) << "written before the batch ended";
        EXPECT_EQ(Registry::value(HKCU, key, QStringLiteral("swatch7"))->number(), 7u);
        EXPECT_TRUE(Registry::keyExists(HKCU, QStringLiteral("Software\\Lotwise\\New")));
        EXPECT_EQ(Registry::value(HKCU, fresh, QStringLiteral("Name"))->text, QStringLiteral("x"));
        EXPECT_FALSE(elsewhere(key, QStringLiteral("Swatch7"))) << "another thread reads the file";
        {
            // A nested batch's commit leaves the file alone; its value is written when the outer
            // batch commits.
            RegistryBatch inner;
            ASSERT_TRUE(Registry::setValue(HKCU, key, QStringLiteral("Inner"), RegistryValue::string("y")));
            EXPECT_TRUE(inner.commit().isEmpty());
            EXPECT_EQ(fileStamp(file), before) << "an inner batch leaves the writing to the outer one";
        }
        // The outer commit writes everything at once, so the stamp changes here and not earlier.
        EXPECT_TRUE(batch.commit().isEmpty());
        EXPECT_NE(fileStamp(file), before);
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(elsewhere(key, QStringLiteral("Swatch%1").arg(i))->number(), quint32(i));
    EXPECT_EQ(elsewhere(fresh, QStringLiteral("Name"))->text, QStringLiteral("x"));
    EXPECT_EQ(elsewhere(key, QStringLiteral("Twice"))->text, QStringLiteral("stored"));
    EXPECT_EQ(elsewhere(key, QStringLiteral("Inner"))->text, QStringLiteral("y"));
    EXPECT_EQ(elsewhere(key, QStringLiteral("Kept"))->text, QStringLiteral("as it was"));
    // A separate process sees the batch's last value. 19 is 0x13, so the dword's bytes, low byte
    // first, read 13000000.
    EXPECT_EQ(runHelper({QStringLiteral("get"), QStringLiteral("HKCU"), key, QStringLiteral("Swatch19")}),
              QStringLiteral("4:13000000"));
}
