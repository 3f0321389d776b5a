#pragma once

#include "LWParseEngine/SendingMarks.h"
#include "LWProcessManager/SingleUseReads.h"

#include <QList>
#include <QString>
#include <QStringList>

// A user's own end of the program while memory alone holds what a placed bid did (its mark,
// or its outcome: the database and the file of marks beside it could not take it), or while
// a bid's answer is still to come. The end tries to save it first; what is left is said,
// with the offer to wait until it is saved.
namespace LWSnipeManager {

// How long after its confirmation left a bid's answer is waited for: as long as the bid's
// read may go without a byte. By then a site that stays silent has failed the read, and the
// row holds what that means.
inline constexpr int AnswerWaitSeconds = LWProcessManager::SingleUseReads::DefaultStallSeconds;

// The bids of this run whose answer has not come and may still come.
QList<LWParseEngine::SendingMarks::OnItsWay> AnswersAwaited();

// Saves what it can now; the question that names each bid still held or still awaiting its
// answer, why, and what becomes of it if the program ends anyway. Empty when there is none.
QString HeldOutcomesQuestion();

// Saves what it can now; whether anything is still held, or an answer still awaited.
bool OutcomesStillHeld();

// What a user's end waits for now, to tell when it has changed (a bid's answer came, an outcome
// was saved): the question about it is then put anew.
QStringList EndWaitsFor();

// The status line while the end waits for them, naming what it waits for.
QString EndWaitsText();

// How often the waiting end looks again.
inline constexpr int EndWaitRetryMs = 2500;

// What the user is shown of bids whose outcome an earlier run's end left unknown.
QString UnknownOutcomesText(const QList<LWParseEngine::SendingMarks::Outcome>& outcomes);

// From now until StopTellingUnknownOutcomes, such bids are shown in a box soon after they are
// found (those the start found at once), never inside the work that found them, and not
// while the program ends by a signal. A box the program's end closed stays owed to the next start.
void TellUnknownOutcomes();
void StopTellingUnknownOutcomes();

} // namespace LWSnipeManager
