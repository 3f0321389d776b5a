// The fake site's relisting pages, which a browser goes through with their own script.
#include "tests/support/FakeSite.h"
#include "tests/support/FakeSiteHtml.h"

#include <QUrl>

namespace lw::test {
namespace {

using html::page;

const QString kForm = QStringLiteral("<form method=\"get\" action=\"/aw-cgi/eBayISAPI.dll\">"
                                     "<input type=\"hidden\" name=\"MfcISAPICommand\" value=\"%1\">"
                                     "<input type=\"hidden\" name=\"item\" value=\"%2\">"
                                     "<input type=\"submit\" value=\"%3\"></form>\r\n");

QString itemLink(const QString& item) {
    return QStringLiteral("<a href=\"http://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=%1\">%1</a>").arg(item);
}

} // namespace

QString FakeSite::relistPage(const FakeAuction& a) const {
    return page(QStringLiteral("eBay Relist Item"),
                QStringLiteral("<h2>Relist your item</h2>\r\n<p>%1 (%2)</p>\r\n")
                        .arg(a.title.toHtmlEscaped(), itemLink(a.item)) +
                    kForm.arg(QStringLiteral("ListItemForSaleReview"), a.item, QStringLiteral("Review")) +
                    QStringLiteral("<script>function Submit() { document.forms[0].submit(); }</script>"));
}

QString FakeSite::relistVerificationPage(const FakeAuction& a) const {
    return page(QStringLiteral("eBay New Item Verification"),
                QStringLiteral("<h2>Please verify your item</h2>\r\n<p>%1</p>\r\n").arg(a.title.toHtmlEscaped()) +
                    kForm.arg(QStringLiteral("ListItemForSaleShow"), a.item, QStringLiteral("Edit")) +
                    kForm.arg(QStringLiteral("ListItemForSaleConfirm"), a.item, QStringLiteral("Submit")));
}

QString FakeSite::relistConfirmationPage(const QString& oldItem, const QString& newItem) const {
    return page(QStringLiteral("eBay New Item Confirmation"),
                QStringLiteral("<h2>Your item has been relisted</h2>\r\n<p>Your item %1 has been relisted.</p>\r\n"
                               "<p>The new item number is %2.</p>")
                    .arg(itemLink(oldItem), itemLink(newItem)));
}

bool FakeSite::relistAnswer(const FakeRequest& r, Answer* answer) const {
    static const QStringList commands{QStringLiteral("ListItemForSaleShow"), QStringLiteral("ListItemForSaleReview"),
                                      QStringLiteral("ListItemForSaleConfirm")};
    const int step = commands.indexOf(r.command);
    if (step < 0)
        return false;
    const QString item = r.value(QStringLiteral("item"));
    const auto it = m_auctions.find(item);
    QString html;
    const QString session = r.cookie.section(QStringLiteral("lwsession="), 1).section(u';', 0, 0);
    if (!m_accounts.isEmpty() && !m_accounts.contains(QUrl::fromPercentEncoding(session.toLatin1()))) {
        html = page(QStringLiteral("eBay - sign in"), QStringLiteral("<p>Please sign in to relist your item.</p>"));
    } else if (it == m_auctions.end()) {
        html = page(QStringLiteral("eBay - invalid item"),
                    QStringLiteral("<p>The item you requested (%1) is invalid.</p>").arg(item.toHtmlEscaped()));
    } else if (step == 0) {
        html = relistPage(*it);
    } else if (step == 1) {
        html = relistVerificationPage(*it);
    } else {
        QString newItem = m_relisted.value(item);
        if (newItem.isEmpty()) {
            newItem = QString::number(item.toLongLong() + 1000000);
            m_relisted.insert(item, newItem);
        }
        html = relistConfirmationPage(item, newItem);
    }
    *answer = Answer(200, html.toUtf8());
    return true;
}

} // namespace lw::test
