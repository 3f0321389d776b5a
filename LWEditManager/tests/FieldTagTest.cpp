// The field definitions editor controls carry, read part by part.
#include "LWEditManager/FieldTag.h"
#include "platform/Error.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

struct TagCase {
    const char* tag;
    const char* column;
    FieldType type;
    bool noDup;
    const char* caption;
    bool noNull;
    FieldKind kind;
    const char* help; // nullptr: reading the help fails
};

// Each editor adds its own tags to this table.
const TagCase kTags[] = {
    {"Field;TxR_State;Alpha;NoDup;State;NoNull;TextBox;The State;", "TxR_State", FieldType::Alpha, true, "State", true,
     FieldKind::TextBox, "The State"},
    // Blanks after the tag do not count; a tag that begins with blanks is no field tag.
    {"Field;TxR_SalesTax;Num;AllowDup;Sales Tax;AllowNull;TextBox;Tax rate;  ", "TxR_SalesTax", FieldType::Num, false,
     "Sales Tax", false, FieldKind::TextBox, "Tax rate"},
    {"  Field;TxR_SalesTax;Num;AllowDup;Sales Tax;AllowNull;TextBox;Tax rate;  ", "NoValue", FieldType::Other, false,
     "", false, FieldKind::Other, "NoValue"},
    // An empty help part shows the caption.
    {"Field;Sni_Basket;Num;AllowDup;Basket;NoNull;IndexComboBox;;", "Sni_Basket", FieldType::Num, false, "Basket", true,
     FieldKind::IndexComboBox, "Basket"},
    // A presence word other than NoNull allows an empty field; an unknown kind is Other.
    {"Field;Sni_Bidder;Alpha;AllowDup;Bidder;ComboBox;ComboBox;Who bids;", "Sni_Bidder", FieldType::Alpha, false,
     "Bidder", false, FieldKind::ComboBox, "Who bids"},
    {"Field;Usr_Relist;Bool;AllowDup;Relist;AllowNull;CheckBox;Relist it;", "Usr_Relist", FieldType::Bool, false,
     "Relist", false, FieldKind::CheckBox, "Relist it"},
    {"Field;WAuc_Bids;Num;AllowDup;Bids;AllowNull;Label;Bids so far;", "WAuc_Bids", FieldType::Num, false, "Bids",
     false, FieldKind::Label, "Bids so far"},
    {"Field;X;Date;nodup;When;nonull;Spinner;h;", "X", FieldType::Date, false, "When", false, FieldKind::Other, "h"},
    // Seven closing delimiters: bound, but the help cannot be read.
    {"Field;Sni_Status;Alpha;AllowDup;Status;AllowNull;ComboBox;Status help", "Sni_Status", FieldType::Alpha, false,
     "Status", false, FieldKind::ComboBox, nullptr},
    // Not field tags: unbound, help "NoValue".
    {"field;TxR_State;Alpha;NoDup;State;NoNull;TextBox;h;", "NoValue", FieldType::Other, false, "", false,
     FieldKind::Other, "NoValue"},
    {"", "NoValue", FieldType::Other, false, "", false, FieldKind::Other, "NoValue"},
    {"Field", "NoValue", FieldType::Other, false, "", false, FieldKind::Other, "NoValue"},
    {";Field;a;", "NoValue", FieldType::Other, false, "", false, FieldKind::Other, "NoValue"},
    {"Field;NoValue;Alpha;NoDup;Unbound;NoNull;TextBox;h;", "NoValue", FieldType::Other, false, "", false,
     FieldKind::Other, "h"},
};

TEST(FieldTag, ReadsEveryTagForm) {
    for (const auto& c : kTags) {
        SCOPED_TRACE(c.tag);
        const QString tag = QString::fromLatin1(c.tag);
        const FieldTag f = FieldTag::parse(tag);
        EXPECT_EQ(f.column, QString::fromLatin1(c.column));
        if (!f.bound())
            continue;
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.noDup, c.noDup);
        EXPECT_EQ(f.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(f.noNull, c.noNull);
        EXPECT_EQ(f.kind, c.kind);
        if (c.help)
            EXPECT_EQ(FieldHelp(tag), QString::fromLatin1(c.help));
        else
            EXPECT_THROW(FieldHelp(tag), lw::Error);
    }
}

TEST(FieldTag, PartsAreCutExactlyAndOutOfRangeAnswersNoValue) {
    const QString tag = QStringLiteral("Field;A B;Alpha;NoDup;Two words;NoNull;TextBox;Help; more;");
    EXPECT_EQ(GetTag(tag, ";", 0), "Field");
    EXPECT_EQ(GetTag(tag, ";", 1), "A B");
    EXPECT_EQ(GetTag(tag, ";", 7), "Help");
    EXPECT_EQ(GetTag(tag, ";", 8), "NoValue");
    EXPECT_EQ(GetTag(tag, ";", -1), "NoValue");
    EXPECT_EQ(GetTag(QStringLiteral("Field;;Alpha;"), ";", 1), "NoValue");
    EXPECT_THROW(GetTag(QStringLiteral("Field;A;"), ";", 3), lw::Error);
}

} // namespace
