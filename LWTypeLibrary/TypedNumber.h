#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <utility>

namespace LWTypeLibrary {

// The program's own form of a number: an optional sign, digits with a point before the
// decimals, no thousands separators, an optional exponent ("1234.50", "-0.5", "1e3"). It reads
// the same whatever the locale. PointNumber reads a whole text (blanks at both ends allowed),
// LeadingPointNumber the number a text begins with (blanks before it skipped; no exponent);
// nothing where there is none.
std::optional<double> PointNumber(const QString& text);
std::optional<double> LeadingPointNumber(const QString& text);

// A number a user typed, read as a whole. It is taken where the program's point form and the
// desktop's reading agree, or only one of them reads it ("12,50" on a German desktop is 12.5,
// "12.50" is 12.5 everywhere). Where the decimal separator is a comma, people group thousands
// with a point or a blank ("1.000,50", "1 000"), so a single point or comma followed by
// exactly three digits ("1.000", "12,500") may be either separator: such a text reads as two
// amounts and nothing is taken, whatever the desktop's own data says about grouping.
struct TypedNumber {
    // What was read: the text without the blanks at its ends.
    QString text;
    // What is taken; nothing for no number, or one that reads as two amounts.
    std::optional<double> amount;
    // The two amounts a text reads as where it is not taken: first the one a thousands
    // separator gives, then the one a decimal separator gives.
    std::optional<std::pair<double, double>> readings;
};

TypedNumber ReadTypedNumber(const QString& text, const QLocale& desktop = QLocale());

// What was taken, in the program's form: the typed text where that form reads it as the
// same amount (its digits kept, "0123", "12.50"), else the amount's shortest point form
// ("12,50" is "12.5"). Empty where nothing was taken.
QString PointText(const TypedNumber& number);

// An amount in the program's form, written so that ReadTypedNumber takes it back as that
// amount on this desktop: its shortest form, given a fourth decimal where three would be a
// thousands group there ("1.2340" on a German desktop).
QString TakenText(double amount, const QLocale& desktop = QLocale());

// Why a typed number is not taken, as one sentence: where it reads as two amounts, both and
// what to type for each, in forms this desktop takes as they stand ("The Maximum Bid 1.000
// can be read as 1000 or as 1: type 1000 or 1, whichever you mean."); otherwise `refusal`,
// which says what the field takes. `subject` names the field as a sentence begins ("The
// Maximum Bid").
QString TypedNumberRefusal(const TypedNumber& number, const QString& subject, const QString& refusal,
                           const QLocale& desktop = QLocale());

} // namespace LWTypeLibrary
