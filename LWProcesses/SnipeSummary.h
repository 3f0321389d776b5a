#pragma once

namespace LWProcesses {

// The answer to "SHOWSNIPES": four status lines counting the pending snipes, those whose
// send has begun, those within their monitoring window and those whose send time has
// passed. An entry may count in all of the last three. Nothing is reported for a failure.
void ShowSnipes();

} // namespace LWProcesses
