#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace LWViewManager {

// One row of Categories. Index -1 stands for a row not stored yet; the database numbers a
// new row and the object's Index stays -1.
class cCategory {
public:
    qint16 Index = -1;
    QString Name;
    bool SellerCategory = false;
    bool BidderCategory = false;
    bool WatchCategory = false;

    // Error when the row does not exist.
    void Load(qint16 index);
    void Save();
    // The default category (index 0) is refused with error 121.
    void Delete();
};

// One row of Baskets, with the limits the parse engine's basket check enforces after each
// successful bid.
class cBasket {
public:
    long Index = -1;
    QString Name;
    long MaxItems = 0;
    double MaxExpense = 0;

    void Load(long index);
    void Save();
    // The default basket (index 0) is refused with error 121.
    void Delete();
};

// A basket limit as the user typed it: an amount without sign or exponent, as the desktop's
// reader takes it (LWTypeLibrary::ReadTypedNumber: "50,50" on a German desktop, never a text
// that reads as two amounts). Anything else (an empty text included) is no limit: the basket
// check would read it as 0 and cancel every other snipe of the basket after the first win.
std::optional<double> ParseBasketAmount(const QString& text, const QLocale& desktop = QLocale());
// The text a stored amount is edited as: a point as decimal separator, whatever the locale,
// and read back as the same amount (ParseBasketAmount) on this desktop ("12.1250" where a
// German desktop reads "12.125" as 12125 or 12.125).
QString FormatBasketAmount(double value, const QLocale& desktop = QLocale());

} // namespace LWViewManager
