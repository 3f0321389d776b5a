#pragma once

// Texts a user may type where a whole number is asked for, each on one desktop, and what the
// snipe editor makes of them in its Snipe Seconds and Quantity. Every other field of a whole
// number (the Default Snipe Time of the settings, the basket's Maximum Items) takes or refuses
// them as the snipe editor does, in its words.
#include <QLocale>
#include <QString>

namespace lw::test {

struct WholeNumberText {
    QLocale desktop;
    QString typed;
    // The end of each field's refusal after its caption ("The Quantity" + " must be a whole
    // number."), or null where the text is taken as `taken`.
    const char* seconds;  // Snipe Seconds, more than 0
    const char* quantity; // Quantity, at least 1
    const char* items;    // a basket's Maximum Items, at least 0
    int taken = 0;
};

inline const char* const kNoWhole = " must be a whole number.";
inline const char* const kNoNumber = " must be numeric.";

inline const WholeNumberText kWholeNumberTexts[] = {
    // Where the decimal separator is a comma, these are fractions: no field rounds them unseen.
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("0,500"), kNoWhole, kNoWhole, kNoWhole},
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("12,50"), kNoWhole, kNoWhole, kNoWhole},
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral(",5"), kNoWhole, kNoWhole, kNoWhole},
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1,50"), kNoWhole, kNoWhole, kNoWhole},
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("30"), nullptr, nullptr, nullptr, 30},
    {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("0"), " must be more than 0.", " must be at least 1.",
     nullptr, 0},
    // Where it is a point, they are no number at all.
    {QLocale::c(), QStringLiteral("0,500"), kNoNumber, kNoNumber, kNoNumber},
    {QLocale::c(), QStringLiteral("12,50"), kNoNumber, kNoNumber, kNoNumber},
    {QLocale::c(), QStringLiteral(",5"), kNoNumber, kNoNumber, kNoNumber},
    {QLocale::c(), QStringLiteral("1,50"), kNoNumber, kNoNumber, kNoNumber},
    {QLocale::c(), QStringLiteral("30"), nullptr, nullptr, nullptr, 30},
    {QLocale::c(), QStringLiteral("0"), " must be more than 0.", " must be at least 1.", nullptr, 0},
    // The desktop's own minus sign (U+2212, as Swedish, Finnish and Norwegian desktops write it)
    // makes a number below zero, which no such field takes.
    {QLocale(QLocale::Swedish, QLocale::Sweden), QStringLiteral("\u22125"), " must be more than 0.",
     " must be at least 1.", " must be at least 0."},
    {QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("\u22125"), " must be more than 0.",
     " must be at least 1.", " must be at least 0."},
    {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), QStringLiteral("\u22125"), " must be more than 0.",
     " must be at least 1.", " must be at least 0."},
};

} // namespace lw::test
