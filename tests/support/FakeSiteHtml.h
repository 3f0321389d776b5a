#pragma once

// The frame every page of the fake site shares.
#include <QLocale>
#include <QString>

namespace lw::test::html {

inline const QString kFooter =
    QStringLiteral("<hr>\r\n<font size=\"1\">Copyright &copy; 1995-2002 eBay Inc. All Rights Reserved.\r\n"
                   "Use of this Web site constitutes acceptance of the eBay <a href=\"/help/agreement.html\">"
                   "User Agreement</a>.</font>\r\n</body></html>\r\n");

// `head`: more of the head, before the title.
inline QString page(const QString& title, const QString& body, const QString& head = {}) {
    return QStringLiteral("<html><head>\r\n%3<title>%1</title>\r\n</head>\r\n<body bgcolor=\"#ffffff\">\r\n"
                          "<!-- header navigation -->\r\n%2\r\n")
               .arg(title, body, head) +
           kFooter;
}

inline QString money(double v) {
    return QStringLiteral("US $") + QLocale(QLocale::English, QLocale::UnitedStates).toString(v, 'f', 2);
}

} // namespace lw::test::html
