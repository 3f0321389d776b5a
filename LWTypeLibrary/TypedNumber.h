#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace LWTypeLibrary {

// The program's own form of a number: an optional sign, digits with a point before the
// decimals, no thousands separators, an optional exponent ("1234.50", "-0.5", "1e3"). It reads
// the same whatever the locale. PointNumber reads a whole text (blanks at both ends allowed),
// LeadingPointNumber the number a text begins with (blanks before it skipped; no exponent);
// nothing where there is none.
std::optional<double> PointNumber(const QString& text);
std::optional<double> LeadingPointNumber(const QString& text);

// A number a user typed. The desktop's locale may read a text of the program's form as
// another amount ("1.000" is a thousand on a German desktop, one in the program's form), or
// write an amount in a form the program does not read ("12,50"). A text is taken only where
// the program's form reads it and the desktop reads it as the same amount or not at all;
// otherwise nothing is taken, and `meant` says what to type for the desktop's amount.
struct TypedNumber {
    // What was read: the text without the blanks at its ends, or the number it begins with.
    QString text;
    // What is taken; nothing for no number, or one the two readings disagree on.
    std::optional<double> amount;
    // The program's reading of `text`, taken or not.
    std::optional<double> pointAmount;
    // The desktop's amount written in the program's form, where the desktop reads `text`
    // as an amount the program does not take as it stands.
    std::optional<QString> meant;
    // Where both read `text`, as different amounts: the program's amount written so that
    // it is taken ("1" for "1.000", "10.0050" for "10.005" on a German desktop).
    std::optional<QString> pointMeant;
};

enum class NumberReach {
    Whole,   // the whole text is the number
    Leading, // the number the text begins with; what follows is left
};

TypedNumber ReadTypedNumber(const QString& text, NumberReach reach = NumberReach::Whole,
                            const QLocale& desktop = QLocale());

// An amount in the program's form, written so that ReadTypedNumber takes it back as that
// amount on this desktop: its shortest form, given a fourth decimal where three would read
// as a group ("1.2340" on a German desktop, where "1.234" is 1234).
QString TakenText(double amount, const QLocale& desktop = QLocale());

// Why a typed number is not taken, as lines for a message: `refusal` (what the field takes),
// and how to write the amount the desktop reads ("type 1000 for 1.000"); where the two
// readings disagree only the latter, naming both amounts. `subject` names the field as a
// sentence begins ("The Maximum Bid").
QStringList TypedNumberRefusal(const TypedNumber& number, const QString& subject, const QString& refusal);

} // namespace LWTypeLibrary
