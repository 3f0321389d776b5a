#pragma once

// The Jet functions that SQL from files and users may call (grid SQL, alert SQL), registered
// on every program connection:
//
//   IIf, Nz, IsNull; Now(), Date() (the injected clock's local time, as ISO text); Year, Month, Day, Hour, Minute,
//   Second, Weekday, DateAdd, DateDiff, DatePart, DateSerial, DateValue, CDate; Left, Right, Mid, Len, UCase, LCase,
//   InStr with a start (and compare) argument, Space; Val, CStr, CLng, CInt, CDbl, CSng, CCur, CBool, Int, Fix, Sgn,
//   Round; Format (JetFormat.h).
//
// Jet's operators where SQLite's differ are registered with them (JetOperators.h).
//
// Left, Right and IsNull are registered as JetLeft, JetRight and JetIsNull: SQLite reserves the
// words, and translateJetSql renames the calls. So is Round as JetRound: SQLite's own round takes
// a half away from zero, Jet's to the even digit. Text compares without regard to case unless a compare argument of 0
// asks otherwise, as the database compares text. A built-in SQLite function keeps its meaning for the argument counts
// it has, so what is stored in the database reads the same anywhere, with two exceptions that
// stored SQL never uses: Date() with no argument, and format() with one or two (use printf for
// C-style formatting).

struct sqlite3;

namespace lw::ado {

// The most blanks Space(n) gives; a larger n is an error ("Invalid procedure call").
inline constexpr int kMaxSpace = 65535;

// Registers on `db` the Jet functions that SQL from files and users may call, and SQLite's
// calls bounded by their work (CallBounds.h). Every connection calls it when it opens; what is
// stored in the database itself uses none of the Jet functions.
void registerJetFunctions(sqlite3* db);

} // namespace lw::ado
