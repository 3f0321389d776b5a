#pragma once

// Jet's operators where SQLite's differ, as functions the translated SQL of files and users
// calls (translateJetSql writes them; nothing stored in the database uses them):
//
//   JetAdd(a, b)     a + b: two texts join, a date and a number of days give a date, else a sum
//   JetSub(a, b)     a - b: two dates give the days between them, a date less days a date
//   JetDiv(a, b)     a / b in floating point; a zero divisor is an error
//   JetIntDiv(a, b)  a \ b: both rounded to whole numbers, the quotient cut toward zero
//   JetMod(a, b)     a Mod b: both rounded to whole numbers, the remainder with a's sign
//   JetPow(a, b)     a ^ b
//   JetConcat(a, b)  a & b: Null counts as an empty text; Null only when both are Null
//   JetNot(a), JetAnd(a, b), JetOr(a, b)   bitwise, as Jet's Not, And and Or are on numbers
//   JetNotNull(a)    a, or the error "Invalid use of Null" (the $ forms of the text functions)
//
// A date is the stored form, ISO text 'YYYY-MM-DD HH:MM:SS'; a number of days added to it
// counts from 30 December 1899 as Jet's dates do, to the second. Text that is neither a date
// nor a number where a number is needed is a type mismatch, as in Jet.

#include <span>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace lw::ado {

// One function to register on a connection (registerJetFunctions registers them all).
struct JetFunction {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic = true;
};

std::span<const JetFunction> jetOperators();

} // namespace lw::ado
