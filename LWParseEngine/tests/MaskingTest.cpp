// A password that happens to be part of a page: the page is read and judged as it came, and
// only what is shown, reported or kept goes without it.
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cFeedBackSender.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "platform/Secrets.h"
#include "tests/support/FakeSiteEcho.h"

#include <QDir>
#include <QUrl>

#include <functional>
#include <iterator>
#include <vector>

using lw::test::BidAnswer;
using namespace LWParseEngine;

namespace {

// Runs real bids, feedback and fetches through the engine against the fake site, then checks what
// left the engine. The shown pages, executed commands, statuses, site, linker and database helpers
// come from EngineFixture.
class MaskingTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        // The error file is removed so that expectMasked's check of the error report can't be
        // tripped by an earlier test's text.
        QFile::remove(cErrHandler::ErrorFile());
    }
    // The kept copy of a failed answer for item 1001; the tests use its existence to tell whether
    // an answer was kept.
    QString reportsFile() const { return QDir(mMain::ReportsFolder()).filePath(QStringLiteral("1001.htm")); }
    // An unreadable or missing file reads as empty, so "contains" checks on it pass, and whether
    // the file exists is checked on its own.
    static QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // One bid of bob's on 1001 with `password`, from a fresh snipe row to its recorded outcome.
    bool bid(const QString& password) {
        // The old report is removed first, so a file there afterwards belongs to this bid.
        QFile::remove(reportsFile());
        // All snipes are deleted and one WATCHING row is made for bob on 1001 at 12.5, matching
        // the sender below, so the outcome lands on that row.
        run(QStringLiteral("DELETE FROM Snipes"));
        addAuctionAndAccount(QStringLiteral("1001"), QStringLiteral("bob"));
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                           "VALUES ('1001', 'bob', 12.5, 'WATCHING')"));
        // Cleared so that shown and executed hold only this bid's output.
        shown.clear();
        executed.clear();
        auto s = std::make_shared<cSnipeSender>();
        s->SetAuction(QStringLiteral("1001"));
        s->SetBidder(QStringLiteral("bob"));
        // The sender takes its password through protectSecret.
        s->SetPassword(lw::protectSecret(password));
        s->SetQuantity(1);
        s->SetMaxBid(12.5);
        linker.DownloadRequested(s);
        // The REFRESHSNIPES command marks the end of the bid, and waitShown waits for the page it
        // shows; both must happen.
        return lw::test::waitFor([&] { return executed.contains(QStringLiteral("REFRESHSNIPES")); }) && waitShown();
    }
    // No page that left the engine holds the password as it is. (The program's own status
    // texts may hold it by chance: "Confirming" holds "onfirm".)
    void expectMasked(const QString& password) {
        // Three outlets are checked: every page shown, the error report and the kept report.
        for (const QString& page : shown)
            EXPECT_FALSE(page.contains(password));
        EXPECT_FALSE(errorReport().contains(password));
        EXPECT_FALSE(read(reportsFile()).contains(password));
    }
};

// Each password is part of its answer's own text, so a sender that judged the masked text would
// get the wrong status or comment.
TEST_F(MaskingTest, TheBidSenderJudgesTheAnswerAsItCameAndKeepsAFailedOneMasked) {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    site.addAuction(a);
    const struct {
        const char* password;
        BidAnswer answer;
        const char* status;
        const char* comment;
        const char* kept; // in Reports, masked; null: nothing kept
    } cases[] = {
        {"onfirm", BidAnswer::Confirmed, "SUCCESSFULLY SENT", "Snipe was sent perfectly.  No problems to report.",
         nullptr},
        {"been", BidAnswer::Outbid, "ERROR SENDING", "Snipe was sent, but another bidder had a higher bid in reserve.",
         "You have ******** outbid"},
        {"eserve", BidAnswer::ReserveNotMet, "ERROR SENDING",
         "Snipe was sent, but the seller had a reserve price you did not meet.", "the r******** price"},
        {"temporarily", BidAnswer::Unexpected, "ERROR SENDING",
         "Snipe was sent, but an unexpected response came back from eBay.", "eBay is ******** unable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // The site's answer is set before each bid, and statuses are cleared so that last() is
        // this bid's.
        const QString password = QLatin1String(c.password);
        site.auction(QStringLiteral("1001"))->answer = c.answer;
        statuses.clear();
        ASSERT_TRUE(bid(password));
        // The row gets the comment for the answer as it came. "eserve" with ReserveNotMet still
        // gives the reserve comment, while the kept copy reads "the r******** price".
        EXPECT_EQ(rows(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes")),
                  (QList<QVariantList>{{QLatin1String(c.status), QLatin1String(c.comment)}}));
        EXPECT_EQ(statuses.last(), QLatin1String(c.comment));
        // Exactly one page is shown per bid.
        ASSERT_EQ(shown.size(), 1);
        // Only failed answers are kept, so the Confirmed case leaves no file.
        EXPECT_EQ(QFile::exists(reportsFile()), c.kept != nullptr);
        if (c.kept) {
            // The mask is eight asterisks whatever the length of the password: the four letters of
            // "been" become "********".
            EXPECT_TRUE(read(reportsFile()).contains(QLatin1String(c.kept))) << read(reportsFile()).toStdString();
        }
        expectMasked(password);
    }
}

// The common ways a page may echo a password, each made here as the page's own code would.
QString htmlEscaped(const QString& text, const QString& apostrophe) {
    // toHtmlEscaped escapes &, <, > and the double quote but leaves the apostrophe, so the
    // apostrophe is replaced here in the form given.
    return text.toHtmlEscaped().replace(u'\'', apostrophe);
}
// Each sign that is neither a letter nor a digit becomes a decimal entity: "!" becomes "&#33;".
QString numericEntities(const QString& text) {
    QString out;
    for (const QChar c : text)
        out += c.isLetterOrNumber() ? QString(c) : QStringLiteral("&#%1;").arg(c.unicode());
    return out;
}
// With the blank kept out of the encoding, blanks stay raw and then become "+", and the two hex
// digits after each "%" are lowercased: "a b<" becomes "a+b%3c".
QString percentLowerWithPlus(const QString& text) {
    const QString upper = QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
    QString out;
    // A sign is lowercased when it is the first or second after a "%"; the check i > 1 keeps
    // upper[i - 2] in range.
    for (int i = 0; i < upper.size(); ++i)
        out += i > 0 && (upper[i - 1] == u'%' || (i > 1 && upper[i - 2] == u'%')) ? upper[i].toLower() : upper[i];
    return out;
}

// The page echoes the password in eight forms at once. No form may survive in the kept copy or the
// shown page, and the answer must still be judged as Outbid.
TEST_F(MaskingTest, AFailedBidsAnswerIsKeptWithoutThePasswordInAnyFormThePageEchoesItIn) {
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> forms = {
        {"as typed", [](const QString& p) { return p; }},
        {"HTML, &#39;", [](const QString& p) { return htmlEscaped(p, QStringLiteral("&#39;")); }},
        {"HTML, &#x27;", [](const QString& p) { return htmlEscaped(p, QStringLiteral("&#x27;")); }},
        {"HTML, every sign numeric", numericEntities},
        {"percent, upper case, %20", [](const QString& p) { return QString::fromLatin1(QUrl::toPercentEncoding(p)); }},
        {"percent, lower case, +", percentLowerWithPlus},
        {"encodeURIComponent",
         [](const QString& p) { return QString::fromLatin1(QUrl::toPercentEncoding(p, "!'()*")); }},
        {"Base64", [](const QString& p) { return QString::fromLatin1(p.toUtf8().toBase64()); }},
    };
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    a.answer = BidAnswer::Outbid;
    site.addAuction(a);
    // One password has every sign the encoders treat differently, one has a blank, and one has an
    // apostrophe inside a name.
    for (const char* typed : {"Pw! x&<'Z>+%9q", "a b", "O'Neil"}) {
        const QString password = QString::fromUtf8(typed);
        // The echo builds from the password the site received, not from the test's copy, and
        // ignores the query.
        site.auction(QStringLiteral("1001"))->echo = [&](const QString& pass, const QString&) {
            QString echoed = QStringLiteral("<p>You signed in with:");
            for (const auto& form : forms)
                echoed += QStringLiteral(" [") + form.second(pass) + u']';
            return echoed + QStringLiteral("</p>");
        };
        ASSERT_TRUE(bid(password));
        const QString kept = read(reportsFile());
        // This makes sure the echo reached the kept copy, so the checks below that nothing is
        // found mean something.
        ASSERT_TRUE(kept.contains(QStringLiteral("You signed in with:"))) << kept.toStdString();
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(typed) + " " + form.first);
            // Each form is made again from the typed password and must be found neither in the
            // kept copy nor in any shown page.
            const QString echoed = form.second(password);
            EXPECT_FALSE(kept.contains(echoed)) << kept.toStdString();
            for (const QString& page : shown)
                EXPECT_FALSE(page.contains(echoed));
        }
        // The page was judged as it came.
        EXPECT_EQ(rows(QStringLiteral("SELECT Sni_Status FROM Snipes")),
                  (QList<QVariantList>{{QStringLiteral("ERROR SENDING")}}));
    }
}

// Each sign of `text` for which `escaped` holds, as a JSON escape "\u00XX".
QString jsonEscaped(const QString& text, const std::function<bool(QChar)>& escaped) {
    QString out;
    for (const QChar c : text)
        out += escaped(c) ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return out;
}
// `text` with each sign of `from` written as the text of `to` at the same place.
QString replaced(QString text, const QString& from, const QStringList& to) {
    // "from" and "to" must match by index and "to" must be at least as long as "from", or to[at]
    // reads past its end.
    QString out;
    for (const QChar c : text) {
        const qsizetype at = from.indexOf(c);
        out += at < 0 ? QString(c) : to[at];
    }
    return out;
}

// `text` in Base64 with each letter that carries a bit of its bytes [from, from + count)
// gone: the letters before and after the stretch a mask must take.
std::pair<QString, QString> base64Around(const QByteArray& bytes, qsizetype from, qsizetype count) {
    // Each Base64 letter carries 6 bits. The letter holding byte "from"'s first bit is from * 8 /
    // 6, so the letters before it stay, and the first letter after the last byte is (from + count)
    // * 8 / 6 rounded up. For from 5 and count 3 that keeps 6 letters before and starts again at
    // letter 11. Letter 6 mixes bits of bytes 4 and 5, so it goes with the mask.
    const QString letters = QString::fromLatin1(bytes.toBase64());
    return {letters.left(from * 8 / 6), letters.mid(((from + count) * 8 + 5) / 6)};
}

// The forms a site's page may echo a password in, made as that page's own code would, and
// what must be left of each in what is kept and shown: the password masked whole, nothing of
// it behind, whatever the escapes and however many layers deep.
TEST_F(MaskingTest, APasswordEchoedInAnyEscapeIsMaskedWhole) {
    // Encodes every sign outside the unreserved set once.
    const auto percent = [](const QString& p) { return QString::fromLatin1(QUrl::toPercentEncoding(p)); };
    // The form is made by the support code's EchoedPassword under the given name, from the
    // password and the query.
    const auto echoed = [](const char* form) {
        return [form](const QString& p, const QString& query) {
            return lw::test::EchoedPassword(QLatin1String(form), p, query);
        };
    };
    using Make = std::function<QString(const QString& pass, const QString& query)>;
    // A "kept" maker that ignores its inputs and always gives the same text.
    const auto masked = [](const QString& around) {
        return [around](const QString&, const QString&) { return around; };
    };
    const struct {
        const char* name;
        Make form;
        Make kept; // what the page holds in its place
    } forms[] = {
        {"percent-encoded twice",
         [&](const QString& p, const QString&) { return QString::fromLatin1(QUrl::toPercentEncoding(percent(p))); },
         masked(QStringLiteral("********"))},
        {"a return address carrying the request",
         [&](const QString& p, const QString&) {
             // The whole request is encoded once, so its separators stay encoded around the mask:
             // "%26pass%3D********%26".
             return percent(QStringLiteral("/bid?item=1001&pass=") + p + QStringLiteral("&x=1"));
         },
         masked(QStringLiteral("%2Fbid%3Fitem%3D1001%26pass%3D********%26x%3D1"))},
        {"pass%3D and the password encoded twice",
         [&](const QString& p, const QString&) {
             // A literal "pass%3D" followed by the password encoded twice.
             return QStringLiteral("pass%3D") + QString::fromLatin1(QUrl::toPercentEncoding(percent(p)));
         },
         masked(QStringLiteral("pass%3D********"))},
        {"JSON, <>& escaped",
         [](const QString& p, const QString&) {
             // Only <, > and & are escaped, as some JSON writers do inside HTML.
             return jsonEscaped(p, [](QChar c) { return c == u'<' || c == u'>' || c == u'&'; });
         },
         masked(QStringLiteral("********"))},
        {"JSON, every sign escaped",
         [](const QString& p, const QString&) { return jsonEscaped(p, [](QChar c) { return !c.isLetterOrNumber(); }); },
         masked(QStringLiteral("********"))},
        {"JavaScript string with \\'",
         [](const QString& p, const QString&) { return QString(p).replace(u'\'', QStringLiteral("\\'")); },
         masked(QStringLiteral("********"))},
        {"JavaScript \\x escapes",
         [](const QString& p, const QString&) {
             // Three signs are written as JavaScript \x escapes, each matched to its escape by
             // index.
             return replaced(p, QStringLiteral("!&<"),
                             {QStringLiteral("\\x21"), QStringLiteral("\\x26"), QStringLiteral("\\x3C")});
         },
         masked(QStringLiteral("********"))},
        {"HTML with &nbsp;",
         [](const QString& p, const QString&) { return p.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")); },
         masked(QStringLiteral("********"))},
        {"HTML5 named entities",
         [](const QString& p, const QString&) {
             // Eight signs are each matched by index to their HTML5 named entity, blank as &nbsp;.
             return replaced(p, QStringLiteral("!+%'&<> "),
                             {QStringLiteral("&excl;"), QStringLiteral("&plus;"), QStringLiteral("&percnt;"),
                              QStringLiteral("&apos;"), QStringLiteral("&amp;"), QStringLiteral("&lt;"),
                              QStringLiteral("&gt;"), QStringLiteral("&nbsp;")});
         },
         masked(QStringLiteral("********"))},
        {"decimal entities with leading zeros",
         [](const QString& p, const QString&) {
             // The zero padding differs from sign to sign, so a mask can't rely on one width.
             return replaced(p, QStringLiteral("'&<>"),
                             {QStringLiteral("&#039;"), QStringLiteral("&#0038;"), QStringLiteral("&#060;"),
                              QStringLiteral("&#00062;")});
         },
         masked(QStringLiteral("********"))},
        {"decimal entities without ;",
         [](const QString& p, const QString&) {
             // Entities without their closing ";".
             return replaced(
                 p, QStringLiteral("'&<>"),
                 {QStringLiteral("&#39"), QStringLiteral("&#38"), QStringLiteral("&#60"), QStringLiteral("&#62")});
         },
         masked(QStringLiteral("********"))},
        {"hexadecimal entities with leading zeros, without ;",
         [](const QString& p, const QString&) {
             // Hex entities, with both "x" and "X", with and without ";".
             return replaced(p, QStringLiteral("'!"), {QStringLiteral("&#x0027;"), QStringLiteral("&#X21")});
         },
         masked(QStringLiteral("********"))},
        {"Base64 inside a longer Base64 text",
         [](const QString& p, const QString&) { return QString::fromLatin1(("user:" + p.toUtf8() + ":x").toBase64()); },
         [](const QString& p, const QString&) {
             // Cut where the password's bits begin and end: the letters around it stay.
             const auto [before, after] = base64Around("user:" + p.toUtf8() + ":x", 5, p.toUtf8().size());
             // "user:" is 5 bytes, so the password's bits start at byte 5 and run for its UTF-8
             // length.
             return before + QStringLiteral("********") + after;
         }},
        {"a script's string inside an HTML attribute",
         [](const QString& p, const QString&) {
             // The apostrophe is escaped for the script first; HTML escaping then leaves "\" and
             // the apostrophe, which becomes &#39;, so "'" ends as "\&#39;".
             return QString(p)
                 .replace(u'\'', QStringLiteral("\\'"))
                 .toHtmlEscaped()
                 .replace(u'\'', QStringLiteral("&#39;"));
         },
         masked(QStringLiteral("********"))},
        {"percent-encoded three times", echoed("percent3"), masked(QStringLiteral("********"))},
        {"percent bytes in Windows-1252", echoed("windows-1252"), masked(QStringLiteral("********"))},
        {"Base64 of the percent-encoded password", echoed("base64-percent"),
         [&](const QString& p, const QString&) {
             // The encoded password starts the Base64 text, so "before" is empty.
             const auto [before, after] = base64Around(percent(p).toLatin1(), 0, percent(p).size());
             return before + QStringLiteral("********") + after;
         }},
        {"Base64 of the request's query, as a return address carries it", echoed("base64-query"),
         [](const QString&, const QString& query) {
             // The password's stretch starts just past "&pass=", which is six signs long.
             const qsizetype from = query.indexOf(QLatin1String("&pass=")) + 6;
             // It ends at the next "&", or at the end of the query when none follows.
             const qsizetype to = query.indexOf(u'&', from);
             const auto [before, after] = base64Around(query.toLatin1(), from, (to < 0 ? query.size() : to) - from);
             return before + QStringLiteral("********") + after;
         }},
        // Its "+" (and any "/") percent-encoded break the Base64 letters on the page.
        {"Base64 of the password percent-encoded in an address", echoed("base64-in-address"),
         [&](const QString& p, const QString&) {
             // Both sides are percent-encoded as the address carries them, which turns Base64's
             // "+" and "/" into escapes.
             const auto [before, after] = base64Around("user:" + p.toUtf8(), 5, p.toUtf8().size());
             return QStringLiteral("/signin?ret=") + percent(before) + QStringLiteral("********") + percent(after);
         }},
    };
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    a.answer = BidAnswer::Outbid;
    // Taken from the echo so that forms built from the query use the one the bid was really sent
    // with.
    QString sent; // the query the bid was sent with
    // One list item per form, in the order of "forms", so each expected item can be matched
    // exactly.
    a.echo = [&](const QString& pass, const QString& query) {
        sent = query;
        QString list = QStringLiteral("<ol>");
        for (const auto& f : forms)
            list += QStringLiteral("<li>[") + f.form(pass, query) + QStringLiteral("]</li>");
        return list + QStringLiteral("</ol>");
    };
    site.addAuction(a);
    // The last two passwords hold signs whose UTF-8 takes more than one byte, which moves every
    // Base64 boundary.
    for (const char* typed : {"Pw! x&<'Z>+%9q", "Pw! x&<'Z>+%9q\u20AC", "na\u00EFve\u20AC9z"}) {
        const QString password = QString::fromUtf8(typed);
        ASSERT_TRUE(bid(password));
        ASSERT_EQ(shown.size(), 1);
        // The bid must have gone with a "&pass=" field, or the query forms would have no stretch
        // to cut.
        ASSERT_TRUE(sent.contains(QLatin1String("&pass="))) << sent.toStdString();
        const QString kept = read(reportsFile());
        // The kept copy and the one shown page must each hold every expected item.
        for (const QString& page : {kept, shown[0]}) {
            ASSERT_TRUE(page.contains(QStringLiteral("<ol><li>["))) << page.toStdString();
            for (const auto& f : forms) {
                SCOPED_TRACE(std::string(typed) + ": " + f.name);
                // The echoed form is gone, and the list item holds exactly the masked text
                // expected for it.
                EXPECT_FALSE(page.contains(f.form(password, sent)));
                EXPECT_TRUE(page.contains(QStringLiteral("<li>[") + f.kept(password, sent) + QStringLiteral("]</li>")))
                    << page.toStdString();
            }
        }
        expectMasked(password);
    }
}

// A form writes a blank as "+", so a password that begins with one is echoed from a "+": on
// its own behind "pass=", inside a return address, and in Base64 of a form's fields.
TEST_F(MaskingTest, APasswordBeginningWithABlankIsMaskedWhereAFormEchoesIt) {
    // Encodes as a form does: percent escapes, with a blank written as "+".
    const auto form = [](const QString& p) {
        return QString::fromLatin1(QUrl::toPercentEncoding(p, " ")).replace(u' ', u'+');
    };
    const struct {
        const char* name;
        std::function<QString(const QString& pass)> kept; // what the page holds in its place, in brackets
    } forms[] = {
        // An address's "pass=" loses its value up to the next blank, the bracket with it.
        {"form", [](const QString&) { return QStringLiteral("[pass= "); }},
        {"form-in-address", [](const QString&) { return QStringLiteral("[/signin?ret=%2Fbid%3Fpass%3D********]"); }},
        {"base64-form",
         [&](const QString& p) {
             // "userid=bob&pass=" is 16 bytes, so the password starts at byte 16 and runs for its
             // form-encoded length, which is all ASCII.
             const QByteArray fields = "userid=bob&pass=" + form(p).toLatin1() + "&x=1";
             const auto [before, after] = base64Around(fields, 16, form(p).size());
             // The brackets make the check cover the whole item, so nothing of the password may
             // sit beside the mask.
             return u'[' + before + QStringLiteral("********") + after + u']';
         }},
    };
    QStringList names;
    for (const auto& f : forms)
        names << QLatin1String(f.name);
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    a.answer = BidAnswer::Outbid;
    // The site echoes just these three forms, by name.
    a.echo = lw::test::EchoOf(names);
    site.addAuction(a);
    // One leading blank, two leading blanks, and a blank followed by a sign needing several UTF-8
    // bytes.
    for (const char* typed : {" Pw! x&<'Z>+%9q", "  two blanks", " \u20ACuro"}) {
        const QString password = QString::fromUtf8(typed);
        ASSERT_TRUE(bid(password));
        const QString kept = read(reportsFile());
        ASSERT_EQ(shown.size(), 1);
        for (const QString& page : {kept, shown[0]}) {
            ASSERT_TRUE(page.contains(QStringLiteral("You signed in with:"))) << page.toStdString();
            for (const auto& f : forms) {
                SCOPED_TRACE(std::string(typed) + ": " + f.name);
                // The forms are made with an empty query.
                EXPECT_FALSE(page.contains(lw::test::EchoedPassword(QLatin1String(f.name), password, QString())));
                EXPECT_TRUE(page.contains(f.kept(password))) << page.toStdString();
            }
        }
        expectMasked(password);
    }
}

TEST_F(MaskingTest, ReadersStoreWhatThePageSaysWhateverThePassword) {
    // A won item whose title and seller hold the password, and a seller too long to store,
    // which the status line names.
    const QString password = QStringLiteral("lamp");
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    lw::test::FakeAuction a;
    a.item = QStringLiteral("2001");
    a.title = QStringLiteral("Vintage lamp shade");
    a.seller = QStringLiteral("lampseller");
    a.wonBy = QStringLiteral("bob");
    site.addAuction(a);
    a.item = QStringLiteral("2002");
    // "lamp" plus 50 x's makes 54 characters, over the 50 the status names.
    a.seller = QStringLiteral("lamp") + QString(50, u'x');
    site.addAuction(a);
    auto g = std::make_shared<cBidderAuctionGetter>();
    g->SetBidder(QStringLiteral("bob"));
    g->SetEncPassword(lw::protectSecret(password));
    g->SetDaysSince(7);
    // fetch waits for this status: one purchase is added, and 2002 is skipped.
    fetch(g, QStringLiteral("1 Purchases by bob Added to Database."));
    // What is stored keeps "lamp" in the title and seller just as the page gives them.
    EXPECT_EQ(rows(QStringLiteral("SELECT Auc_Item, Auc_Description, Auc_Seller FROM Auctions")),
              (QList<QVariantList>{
                  {QStringLiteral("2001"), QStringLiteral("Vintage lamp shade"), QStringLiteral("lampseller")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName FROM eBayUsers")),
              (QList<QVariantList>{{QStringLiteral("lampseller")}}));
    // The status line leaves the engine, so it shows "lamp" masked and the name shortened, while
    // the stored rows keep the text as it was.
    EXPECT_TRUE(sawStatus(QStringLiteral("Auctions bob Bidding on: 1 rows stored, 1 skipped (item 2002: the seller "
                                         "\"********xxxxxxxxxxxxxxxx...\" is longer than 50 characters).")))
        << statuses.join(u'\n').toStdString();
    expectMasked(password);

    // The feedback sender's "Thank you" holds the password "hank".
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('tom')"));
    // A pending feedback from bob to tom on 2001, for the sender to send.
    run(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText) "
                       "VALUES ('2001', 'tom', 'bob', 'x')"));
    auto f = std::make_shared<cFeedBackSender>();
    f->SetAuction(QStringLiteral("2001"));
    f->SetUserName(QStringLiteral("bob"));
    f->SetRecipient(QStringLiteral("tom"));
    // Only this sender's password is "hank".
    f->SetEncPassword(lw::protectSecret(QStringLiteral("hank")));
    statuses.clear();
    linker.DownloadRequested(f);
    // Either status ends the wait, so a failed send doesn't run out the time; the next line then
    // requires success.
    ASSERT_TRUE(lw::test::waitFor([&] {
        return sawStatus(QStringLiteral("Feedback Message to tom sent.")) ||
               sawStatus(QStringLiteral("Error Sending Feedback Message to tom."));
    }));
    EXPECT_TRUE(sawStatus(QStringLiteral("Feedback Message to tom sent.")));
    // The row's status records the send.
    EXPECT_EQ(rows(QStringLiteral("SELECT FBk_Status FROM FeedBacks")),
              (QList<QVariantList>{{QStringLiteral("Successfully Sent")}}));
}

TEST_F(MaskingTest, WithoutAConnectionTheBidSenderStillAsksForTheRefresh) {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1001");
    site.addAuction(a);
    // With no connection in the engine's context, the bid's outcome has nowhere to be recorded.
    LWParseEngine::mMain::Context().SetConnection(nullptr);
    auto s = std::make_shared<cSnipeSender>();
    s->SetAuction(QStringLiteral("1001"));
    s->SetBidder(QStringLiteral("bob"));
    s->SetPassword(lw::protectSecret(QStringLiteral("pw")));
    s->SetMaxBid(12.5);
    linker.DownloadRequested(s);
    // The refresh is still asked for, so waiting for it still tells when the sender has finished.
    ASSERT_TRUE(lw::test::waitFor([&] { return executed.contains(QStringLiteral("REFRESHSNIPES")); }))
        << statuses.join(u'\n').toStdString();
    // The site must get no AcceptBid request at all.
    EXPECT_TRUE(site.requests(QStringLiteral("AcceptBid")).isEmpty()); // no bid leaves unrecorded
}

} // namespace
