/*
 * Tests cRegistry's reading, writing, enumerating and deleting against real storage, with a
 * lw::test::TempHome member alive for each test. The fixture's `at` builds a cRegistry aimed at
 * one class, section, value and type. `storedType` reads the stored type through lw::Registry
 * directly, so a test can check what was written independently of what cRegistry reports. Failures
 * arrive as thrown lw::Error, which `raised` catches so its number, description and source can be
 * compared.
 */
#include "LWTypeLibrary/cRegistry.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace LWTypeLibrary;

namespace {

class cRegistryTest : public ::testing::Test {
protected:
    // Sets all four parts in turn. By default the value name is empty and the type is REG_SZ.
    cRegistry at(ERegistryClassConstants root, const QString& section, const QString& value = QString(),
                 ERegistryValueTypes type = REG_SZ) {
        cRegistry r;
        r.SetClassKey(root);
        r.SetSectionKey(section);
        r.SetValueKey(value);
        r.SetValueType(type);
        return r;
    }
    // The type the value was stored as, seen past the class.
    quint32 storedType(const QString& section, const QString& value) {
        const auto v = lw::Registry::value(lw::RegistryHive::CurrentUser, section, value);
        // A missing value gives 0xFFFFFFFF, which no case expects as a type, so a value that was
        // never written fails the comparison.
        return v ? v->type : 0xFFFFFFFFu;
    }
    lw::test::TempHome home;
    const QString key = QStringLiteral("Software\\Lotwise\\Test\\");
};

// Runs `f`, which must raise; returns the error.
template <class F> lw::Error raised(F f) {
    // If `f` returns normally, a non-fatal failure is recorded and an error with number 0 is
    // returned, so the caller's own checks fail too.
    try {
        f();
    } catch (const lw::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return lw::Error(0, QString());
}

} // namespace

// With no class key set, reads fall back to the default. EnumerateValues still reports success,
// but it empties the list and zeroes the count even when they held stale data. Only CreateKey
// raises.
TEST_F(cRegistryTest, WithoutARootNothingOpensAndCreateKeyFails) {
    cRegistry r;
    r.SetSectionKey(key);
    r.SetValueKey(QStringLiteral("x"));
    r.SetDefault(QStringLiteral("dflt"));
    EXPECT_FALSE(r.KeyExists());
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("dflt")));
    QStringList names{QStringLiteral("stale")};
    int count = 9;
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(count, 0);
    const lw::Error e = raised([&] { r.CreateKey(); });
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.description(), QStringLiteral("Failed to create registry Key: 'Software\\Lotwise\\Test\\"));
    EXPECT_EQ(e.source(), QStringLiteral("LWTypeLibrary.cRegistry"));
    // HKEY_CLASSES_ROOT has no hive here: it behaves the same.
    cRegistry classes = at(HKEY_CLASSES_ROOT, QStringLiteral(".abc"));
    EXPECT_FALSE(classes.KeyExists());
    EXPECT_EQ(raised([&] { classes.CreateKey(); }).number(), 26001);
}

// A read of a missing value leaves the requested type as it was (REG_BINARY). A read of an
// existing value replaces the type with the stored one, so the REG_DWORD set before the read
// becomes REG_SZ.
TEST_F(cRegistryTest, ReadingSetsValueTypeOnlyWhenTheValueExists) {
    cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("Name"), REG_BINARY);
    EXPECT_EQ(r.Value(), QVariant());
    EXPECT_EQ(r.ValueType(), REG_BINARY);
    r.SetValueType(REG_SZ);
    r.SetValue(QStringLiteral("Plug"));
    r.SetValueType(REG_DWORD);
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("Plug")));
    EXPECT_EQ(r.ValueType(), REG_SZ);
}

// The stored type follows the text, not the requested type. "50%" and "%%" stay REG_SZ even when
// REG_EXPAND_SZ is asked for, and "a%b%c" becomes REG_EXPAND_SZ even when REG_SZ is asked for. A
// read expands defined variables and leaves undefined ones as written.
TEST_F(cRegistryTest, PercentRuleChoosesBetweenPlainAndExpandableStrings) {
    qputenv("LW_TEST_TMP", "/tmp/lwtest");
    struct Case {
        const char* text;
        quint32 stored;
        const char* readBack;
    };
    const Case cases[] = {
        {"50%", REG_SZ, "50%"},
        {"%%", REG_SZ, "%%"},
        {"a%b%c", REG_EXPAND_SZ, "a%b%c"},
        {"%LW_TEST_TMP%\\x", REG_EXPAND_SZ, "/tmp/lwtest\\x"},
        {"%UNDEFINED_LW_VAR%\\x", REG_EXPAND_SZ, "%UNDEFINED_LW_VAR%\\x"},
    };
    // Each case runs under both requested types to show that the request does not change the
    // outcome.
    for (const ERegistryValueTypes asType : {REG_SZ, REG_EXPAND_SZ}) {
        for (const Case& c : cases) {
            cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("v"), asType);
            r.SetValue(QString::fromUtf8(c.text));
            EXPECT_EQ(storedType(key, QStringLiteral("v")), c.stored) << c.text;
            // The type is reset before reading, so the check after the read proves that Value sets
            // it from what is stored.
            r.SetValueType(REG_NONE);
            EXPECT_EQ(r.Value().toString(), QString::fromUtf8(c.readBack)) << c.text;
            EXPECT_EQ(r.ValueType(), static_cast<ERegistryValueTypes>(c.stored)) << c.text;
        }
    }
}

TEST_F(cRegistryTest, DwordTakesIntegersAndRefusesText) {
    cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("n"), REG_DWORD);
    // A short is accepted as an integer and read back as a plain Int.
    r.SetValue(QVariant::fromValue<short>(1));
    EXPECT_EQ(storedType(key, QStringLiteral("n")), quint32(REG_DWORD));
    const QVariant one = r.Value();
    EXPECT_EQ(one.metaType().id(), QMetaType::Int);
    EXPECT_EQ(one.toInt(), 1);

    // A big-endian request is written as an ordinary REG_DWORD holding the same number.
    r.SetValueType(REG_DWORD_BIG_ENDIAN);
    r.SetValue(-5);
    EXPECT_EQ(storedType(key, QStringLiteral("n")), quint32(REG_DWORD)) << "big-endian is never stored";
    EXPECT_EQ(r.Value().toInt(), -5);

    // Text into a DWORD would store nothing without a word: it is refused.
    r.SetValueType(REG_DWORD);
    const lw::Error e = raised([&] { r.SetValue(QStringLiteral("1")); });
    EXPECT_EQ(e.number(), cRegistry::ErrSetValue);
    // Pins the constant to its literal, so a change to ErrSetValue shows up here.
    EXPECT_EQ(e.number(), -2147194455);
    EXPECT_EQ(e.description(),
              QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'Software\\Lotwise\\Test\\',"
                             "Key: 'n' to value: '1'"));
    EXPECT_EQ(r.Value().toInt(), -5) << "the stored value is untouched";
    // A value needing more than 32 bits is refused like text.
    EXPECT_EQ(raised([&] { r.SetValue(qint64(1) << 40); }).number(), cRegistry::ErrSetValue);
}

TEST_F(cRegistryTest, BigEndianDwordIsReadWithItsBytesReversed) {
    lw::Registry::setValue(lw::RegistryHive::CurrentUser, key, QStringLiteral("be"),
                           lw::RegistryValue::bytes(lw::RegDwordBigEndian, QByteArray("\x00\x00\x01\x02", 4)));
    cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("be"));
    EXPECT_EQ(r.Value(), QVariant(258));
    EXPECT_EQ(r.ValueType(), REG_DWORD_BIG_ENDIAN);
}

TEST_F(cRegistryTest, BinaryAndMultiStringValues) {
    cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("bin"), REG_BINARY);
    // The bytes include a zero and high bytes, so any text conversion along the way would alter
    // them.
    const QByteArray bytes("\x01\x00\xff\x7f\x80", 5);
    r.SetValue(bytes);
    EXPECT_EQ(r.Value(), QVariant(bytes));
    const lw::Error e = raised([&] { r.SetValue(QStringLiteral("not bytes")); });
    // Text refused for a binary value raises 26001, not ErrSetValue.
    EXPECT_EQ(e.number(), 26001);

    lw::Registry::setValue(lw::RegistryHive::CurrentUser, key, QStringLiteral("multi"),
                           lw::RegistryValue::multiString({QStringLiteral("a"), QStringLiteral("b")}));
    r.SetValueKey(QStringLiteral("multi"));
    // A multi-string comes back as one QString with each entry followed by a NUL. For "a" and "b"
    // that is four characters.
    const QString text = r.Value().toString();
    EXPECT_EQ(text.size(), 4);
    EXPECT_EQ(text, QString::fromUtf16(u"a\0b\0", 4));
    EXPECT_EQ(r.ValueType(), REG_MULTI_SZ);
}

TEST_F(cRegistryTest, UnwritableTypeFailsAsAFailedWrite) {
    cRegistry r = at(HKEY_CURRENT_USER, key, QStringLiteral("x"), REG_LINK);
    // REG_LINK cannot be written. No key is created either, so the failure leaves nothing behind.
    EXPECT_EQ(raised([&] { r.SetValue(QStringLiteral("x")); }).number(), cRegistry::ErrSetValue);
    EXPECT_FALSE(r.KeyExists()) << "nothing written";
}

TEST_F(cRegistryTest, EnumeratesValuesAndSections) {
    cRegistry r = at(HKEY_CURRENT_USER, key);
    r.CreateKey();
    QStringList names;
    // Starts at -1 to prove that enumerating an empty key really writes 0.
    int count = -1;
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());

    for (const char* n : {"x", "y"}) {
        r.SetValueKey(QString::fromLatin1(n));
        r.SetValue(QStringLiteral("1"));
    }
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    // Values come back in the order they were written.
    EXPECT_EQ(names, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    // A subkey name of 255 characters ends the list where it stands.
    for (const QString& sub : {QStringLiteral("a"), QStringLiteral("b") + QString(254, u'x'), QStringLiteral("c")})
        at(HKEY_CURRENT_USER, key + sub).CreateKey();
    // The second subkey is "b" plus 254 characters, 255 in all. Enumeration stops there, so "a" is
    // listed and "c", which comes after it, is not.
    QStringList sections;
    int sectionCount = -1;
    EXPECT_TRUE(r.EnumerateSections(sections, sectionCount));
    EXPECT_EQ(sections, QStringList{QStringLiteral("a")});
    EXPECT_EQ(sectionCount, 1);
}

// HKEY_LOCAL_MACHINE is used, and each failing delete names the class, section and, for a value,
// the value name. Before anything is written, the key cannot even be opened. Each delete succeeds
// once and raises on the second attempt.
TEST_F(cRegistryTest, DeleteErrorsNameThePlace) {
    cRegistry r =
        at(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Lotwise\\Components\\Plug\\"), QStringLiteral("Name"));
    lw::Error e = raised([&] { r.DeleteValue(); });
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.description(), QStringLiteral("Failed to open key '-2147483646',Section: "
                                              "'Software\\Lotwise\\Components\\Plug\\' for delete access"));
    r.SetValue(QStringLiteral("Plug"));
    EXPECT_TRUE(r.DeleteValue());
    e = raised([&] { r.DeleteValue(); });
    EXPECT_EQ(e.description(), QStringLiteral("Failed to delete registry Key: '-2147483646',Section: "
                                              "'Software\\Lotwise\\Components\\Plug\\',Key: 'Name"));
    EXPECT_TRUE(r.DeleteKey());
    e = raised([&] { r.DeleteKey(); });
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.description(), QStringLiteral("Failed to delete registry Key: '-2147483646',Section: "
                                              "'Software\\Lotwise\\Components\\Plug\\"));
}
