/*
 * Saves recordsets to files in both persist formats, opens them again and checks what happens when
 * damaged or foreign files are opened. fabricate builds an in-memory recordset that covers every
 * field type, and contentOf and expectSameFields compare it with the recordset read back from the
 * file. readAll and writeAll work on raw bytes, so a test can cut a saved file short or write XML
 * by hand before Open reads it. The parameterized tests run once per format, while the
 * RecordsetXml tests examine the XML text directly.
 */
#include "AdoFixture.h"

#include <QFile>

namespace lw::ado::test {
namespace {

struct FieldSpec {
    const char* name;
    DataTypeEnum type;
    long size;
};

// These are the 13 columns fabricate appends, one for each type that must survive the round trip,
// plus Order Date, whose space checks that such a name survives too; every row in fabricate lists
// its values in this order.
const FieldSpec kFields[] = {
    {"Name", adVarWChar, 25},  {"Code", adWChar, 4},     {"Notes", adLongVarWChar, 0},
    {"Count", adInteger, 0},   {"Small", adSmallInt, 0}, {"Tiny", adUnsignedTinyInt, 0},
    {"Ratio", adSingle, 0},    {"Exact", adDouble, 0},   {"Price", adCurrency, 0},
    {"Done", adBoolean, 0},    {"When", adDate, 0},      {"Blob", adLongVarBinary, 0},
    {"Order Date", adDate, 0},
};

// A fabricated recordset holding every type, with Nulls, empty text and awkward characters.
RecordsetPtr fabricate() {
    auto rs = Recordset::create();
    for (const auto& f : kFields)
        rs->Fields().Append(QString::fromUtf8(f.name), f.type, f.size);
    rs->Open();
    // Row one has a value of each type, characters that XML must escape, a tab, a newline, a zero
    // byte and the date that the number 0 converts to; row two is Null throughout; row three has
    // empty text, non-ASCII text, 1e300, an empty blob and one Null.
    const QList<QVariantList> rows = {
        {QStringLiteral("Bob's <lamp> & \"shade\""), QStringLiteral("ab"), QStringLiteral("line 1\nline 2\ttab"),
         123456, -32768, 255, 0.5, 1.0 / 3.0, 1234.5678, true, lw::wallTime(2002, 12, 10, 15, 33, 3),
         QByteArray("\x00\x01\xff", 3), lw::wallTime(1899, 12, 30)},
        {QString(), QString(), QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral(""), QStringLiteral("wxyz"), QStringLiteral("€ and ü"), -1, 0, 0, -2.25, 1e300, 0.0001, false,
         lw::wallTime(2038, 1, 19, 3, 14, 8), QByteArray(), QVariant()},
    };
    for (const auto& values : rows) {
        rs->AddNew();
        for (int i = 0; i < values.size(); ++i)
            rs->Fields()[i].setValue(values[i]);
        rs->Update();
    }
    return rs;
}

// Reads every row as a list of values and leaves the cursor at Eof, so a caller must MoveFirst
// before reading a field again; with no rows it returns an empty list without moving.
QList<QVariantList> contentOf(Recordset& rs) {
    QList<QVariantList> out;
    if (rs.RecordCount() == 0)
        return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            row << rs.Fields()[i].Value();
        out << row;
    }
    return out;
}

// The field lists must match by position; ASSERT_EQ on the count returns from this helper before
// the loop can index past the end of the shorter list.
void expectSameFields(Recordset& a, Recordset& b) {
    ASSERT_EQ(a.Fields().Count(), b.Fields().Count());
    for (int i = 0; i < a.Fields().Count(); ++i) {
        EXPECT_EQ(a.Fields()[i].Name(), b.Fields()[i].Name());
        EXPECT_EQ(a.Fields()[i].Type(), b.Fields()[i].Type()) << a.Fields()[i].Name().toStdString();
        EXPECT_EQ(a.Fields()[i].DefinedSize(), b.Fields()[i].DefinedSize()) << a.Fields()[i].Name().toStdString();
    }
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array rather than raising an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    // Truncate matters because cut.dat and bad.xml are rewritten with different content, and a
    // shorter write must not keep the tail of a longer one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Each test runs once for every format given to INSTANTIATE_TEST_SUITE_P, which names the runs XML
// and Binary; GetParam returns the format.
class RecordsetPersistTest : public ::testing::TestWithParam<PersistFormatEnum> {
protected:
    lw::test::TempHome home;
};

TEST_P(RecordsetPersistTest, AFabricatedRecordsetSavedAndOpenedIsEqual) {
    auto rs = fabricate();
    const QString path = home.file(QStringLiteral("list.dat"));
    rs->Save(path, GetParam());
    EXPECT_EQ(rs->State(), adStateOpen); // the saved recordset stays usable

    auto back = Recordset::create();
    back->Open(path);
    expectSameFields(*rs, *back);
    EXPECT_EQ(contentOf(*back), contentOf(*rs));
    // contentOf left back at Eof.
    back->MoveFirst();
    // Booleans must come back as bool, not as a number.
    EXPECT_TRUE(back->Collect(QStringLiteral("Done")).typeId() == QMetaType::Bool);

    // What was opened from a file takes changes and can be saved again.
    back->MoveFirst();
    back->setCollect(QStringLiteral("Count"), 7);
    back->Update();
    // Save refuses an existing path with kFileExists, so the file is removed before saving again.
    EXPECT_EQ(errorNumber([&] { back->Save(path, GetParam()); }), err::kFileExists);
    QFile::remove(path);
    back->Save(path, GetParam());
    auto again = Recordset::create();
    again->Open(path);
    // The first row of the second save carries the 7 set above.
    EXPECT_EQ(again->Collect(QStringLiteral("Count")).toInt(), 7);
}

TEST_P(RecordsetPersistTest, ACutOffFileIsRefusedWhole) {
    auto rs = fabricate();
    const QString path = home.file(QStringLiteral("full.dat"));
    rs->Save(path, GetParam());
    const QByteArray full = readAll(path);
    // Cuts are made at 20, 50 and 90 percent of the length; a 1000-byte file, for example, gives
    // prefixes of 200, 500 and 900 bytes. Each must fail as a provider error and leave the
    // recordset closed rather than partly filled.
    for (const double fraction : {0.2, 0.5, 0.9}) {
        const qsizetype cut = qsizetype(double(full.size()) * fraction);
        const QString cutPath = home.file(QStringLiteral("cut.dat"));
        writeAll(cutPath, full.left(cut));
        auto back = Recordset::create();
        EXPECT_EQ(errorNumber([&] { back->Open(cutPath); }), err::kProviderError) << fraction;
        EXPECT_EQ(back->State(), adStateClosed) << fraction;
    }
    const QString lastByte = home.file(QStringLiteral("lastbyte.dat"));
    // trimmed drops the whitespace around the text. For a file that does not begin with
    // whitespace, this keeps everything except the trailing whitespace and the byte just before
    // it, so even that smallest loss at the end must be refused.
    writeAll(lastByte, full.left(full.trimmed().size() - 1));
    EXPECT_EQ(errorNumber([&] { Recordset::create()->Open(lastByte); }), err::kProviderError);
}

TEST_P(RecordsetPersistTest, SaveKeepsTheFilteredRowsInViewOrder) {
    auto rs = fabricate();
    // Only the second fabricated row has a Null Count, so two rows remain, and sorting by Count
    // puts -1 before 123456.
    rs->setFilter(QStringLiteral("Count <> NULL"));
    rs->setSort(QStringLiteral("Count"));
    const QString path = home.file(QStringLiteral("filtered.dat"));
    rs->Save(path, GetParam());
    auto back = Recordset::create();
    back->Open(path);
    ASSERT_EQ(back->RecordCount(), 2);
    // The file therefore holds the filtered rows in sorted order, with Count -1 first.
    EXPECT_EQ(back->Collect(QStringLiteral("Count")).toInt(), -1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordsetPersistTest, ::testing::Values(adPersistXML, adPersistADTG),
                         [](const auto& p) { return p.param == adPersistXML ? "XML" : "Binary"; });

TEST(RecordsetXml, NullIsLeftOutOfItsRowAndEmptyTextIsKept) {
    lw::test::TempHome home;
    auto rs = Recordset::create();
    rs->Fields().Append(QStringLiteral("A"), adVarWChar, 10);
    rs->Fields().Append(QStringLiteral("B"), adInteger);
    rs->Open();
    rs->AddNew();
    rs->setCollect(QStringLiteral("A"), QString(QLatin1String("")));
    rs->Update();
    const QString path = home.file(QStringLiteral("rows.xml"));
    rs->Save(path, adPersistXML);
    const QString text = QString::fromUtf8(readAll(path));
    // The Null B is left out of the row element, while the empty A is written as an empty
    // attribute in single quotes.
    EXPECT_TRUE(text.contains(QLatin1String("<z:row A=''/>"))) << text.toStdString();
    const qsizetype schema = text.indexOf(QLatin1String("<s:Schema"));
    const qsizetype data = text.indexOf(QLatin1String("<rs:data>"));
    // The schema must come before the data block; MalformedContentIsRefused shows that the reverse
    // order is refused on reading.
    EXPECT_TRUE(schema >= 0 && data > schema);
    EXPECT_TRUE(text.contains(QLatin1String("xmlns:rs='urn:schemas-microsoft-com:rowset'")));
}

TEST(RecordsetXml, ReadsAListWrittenByAnotherProgram) {
    lw::test::TempHome home;
    const QString path = home.file(QStringLiteral("coredata.xml"));
    // The file uses double quotes and CRLF line ends, and its schema gives types both through a
    // nested datatype element and through a dt:type attribute on AttributeType itself; rs:insert
    // wraps the second row.
    writeAll(path,
             QByteArray("<?xml version=\"1.0\"?>\r\n"
                        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
                        "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\"\r\n"
                        "     xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\r\n"
                        "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">\r\n"
                        "<s:AttributeType name=\"Com_Name\" rs:number=\"1\"><s:datatype dt:type=\"string\" "
                        "dt:maxLength=\"25\"/></s:AttributeType>\r\n"
                        "<s:AttributeType name=\"Com_Major\" rs:number=\"2\" dt:type=\"i2\"/>\r\n"
                        "<s:AttributeType name=\"Com_Execute\" rs:number=\"3\"><s:datatype "
                        "dt:type=\"boolean\"/></s:AttributeType>\r\n"
                        "<s:AttributeType name=\"c3\" rs:name=\"File Size\" rs:number=\"4\"><s:datatype "
                        "dt:type=\"int\"/></s:AttributeType>\r\n"
                        "<s:extends type=\"rs:rowbase\"/></s:ElementType></s:Schema>\r\n"
                        "<rs:data><z:row Com_Name=\"Processes\" Com_Major=\"1\" Com_Execute=\"True\" c3=\"2048\"/>\r\n"
                        "<rs:insert><z:row Com_Name=\"Shell\" Com_Major=\"2\" "
                        "Com_Execute=\"false\"/></rs:insert></rs:data></xml>\r\n"));
    auto rs = Recordset::create();
    rs->Open(path);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields()[QStringLiteral("Com_Major")].Type(), adSmallInt);
    // The attribute c3 carries rs:name File Size, and the field is found under that name.
    EXPECT_EQ(rs->Collect(QStringLiteral("File Size")).toInt(), 2048);
    EXPECT_EQ(rs->Collect(QStringLiteral("Com_Execute")), QVariant(true));
    rs->MoveNext();
    EXPECT_EQ(rs->Collect(QStringLiteral("Com_Name")).toString(), QStringLiteral("Shell"));
    // The second row has no c3 attribute, so its File Size reads as Null.
    EXPECT_TRUE(rs->Collect(QStringLiteral("File Size")).isNull());
}

TEST(RecordsetXml, MalformedContentIsRefused) {
    lw::test::TempHome home;
    const QByteArray head(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
        "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>");
    const QByteArray schema(
        "<s:Schema id='RowsetSchema'><s:ElementType name='row'>"
        "<s:AttributeType name='N'><s:datatype dt:type='int'/></s:AttributeType></s:ElementType></s:Schema>");
    const struct {
        const char* what;
        QByteArray text;
        long number;
    } cases[] = {
        {"value not of its type", head + schema + "<rs:data><z:row N='12x'/></rs:data></xml>", err::kProviderError},
        {"undeclared field", head + schema + "<rs:data><z:row M='1'/></rs:data></xml>", err::kProviderError},
        {"no rows element", head + schema + "</xml>", err::kProviderError},
        {"rows before schema", head + "<rs:data/>" + schema + "</xml>", err::kProviderError},
        {"other root", "<html><body/></html>", err::kProviderError},
        {"not XML at all", "just text", err::kProviderError},
        {"unclosed row list", head + schema + "<rs:data><z:row N='1'/>", err::kProviderError},
    };
    for (const auto& c : cases) {
        const QString path = home.file(QStringLiteral("bad.xml"));
        writeAll(path, c.text);
        EXPECT_EQ(errorNumber([&] { Recordset::create()->Open(path); }), c.number) << c.what;
    }
    // A path with no file is told apart from bad content: it raises kFileNotFound, not
    // kProviderError.
    EXPECT_EQ(errorNumber([&] { Recordset::create()->Open(home.file(QStringLiteral("none.xml"))); }),
              err::kFileNotFound);
}

TEST(RecordsetXml, AValueXmlCannotCarryStopsTheSaveBeforeAFileIsWritten) {
    lw::test::TempHome home;
    auto rs = Recordset::create();
    rs->Fields().Append(QStringLiteral("A"), adVarWChar, 10);
    rs->Open();
    rs->AddNew();
    // U+0001 is a control character that XML 1.0 cannot represent, even when escaped.
    rs->setCollect(QStringLiteral("A"), QString(QChar(0x01)));
    rs->Update();
    const QString path = home.file(QStringLiteral("ctl.xml"));
    EXPECT_EQ(errorNumber([&] { rs->Save(path, adPersistXML); }), err::kInvalidArgument);
    // The value is checked before anything is written, so no partial file is left at the path.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace lw::ado::test
