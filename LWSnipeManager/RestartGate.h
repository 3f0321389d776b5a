#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace LWSnipeManager {

// What the snipes say about a restart now.
enum class SnipeWindowState {
    Clear,      // no snipe is about to be sent
    SnipeDue,   // a snipe is inside its monitoring window
    Unreadable, // the snipes cannot be read (a damaged or locked database): one may be due
};

// The state above; `why` gets the reader's error when the snipes cannot be read. SnipeDue: a
// snipe of one of the user's accounts, still watching, whose auction has not ended and whose
// send time by the site clock is at most its monitoring window ("SnipeMinutesWarning"
// minutes) away or already past; a restart then would drop the bid. A restart the program
// asks for itself waits in every state but Clear: it must not drop a bid on a guess.
SnipeWindowState CheckSnipeWindow(QString* why = nullptr);

// A restart the user asked for, after being told that the snipes cannot be read, goes ahead:
// the user's reset or restore is what mends the database. Held for the one request the
// caller makes while the acceptance lives; the relay reads it.
class UnreadableSnipesAccepted {
public:
    UnreadableSnipesAccepted();
    ~UnreadableSnipesAccepted();
    UnreadableSnipesAccepted(const UnreadableSnipesAccepted&) = delete;
    UnreadableSnipesAccepted& operator=(const UnreadableSnipesAccepted&) = delete;
    static bool Active();
};

// How long a postponed restart waits before it asks again.
inline constexpr int RestartRetryMs = 15000;

// Replaces the question above (tests); an empty function restores it.
void SetSnipeWindowProbe(std::function<bool()> probe);

// The captions of the record editors holding changes not saved. A restart the program asks
// for waits for them as it waits for a due snipe: ending the editors would ask the user,
// and the snipe engine would be down until someone answers. The program's windows install
// the question; without one no editor is open.
QStringList EditorsWithUnsavedChanges();
void SetUnsavedEditorsProbe(std::function<QStringList()> probe);

} // namespace LWSnipeManager
