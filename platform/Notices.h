#pragma once

#include <QString>
#include <functional>

namespace lw {

// What the platform did on the user's behalf that the user must hear of, such as a
// damaged file it set aside. A notice is handed to the handler the program installed
// (its status line); until there is one, notices wait and are handed over when it is set.
void postNotice(const QString& text);
// Installs the handler (nullptr: notices wait again). Waiting notices go to it at once.
void setNoticeHandler(std::function<void(const QString&)> handler);

// Moves the file `path` aside to "<path>.unreadable-<yyyyMMdd-HHmmss>" (a free name)
// and returns the new path; empty when it could not be moved.
QString setFileAside(const QString& path);

} // namespace lw
