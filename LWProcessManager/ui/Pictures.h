#pragma once

#include <QIcon>
#include <QString>

namespace LWProcessManager {

// The small pictures of the controls, by their keys: "edit", "stop", "process",
// "processbutt", "disabled", "folder" (tree and toolbar); "running" and "paused" (status
// strip); "downloadwaiting" and "downloading" (download lists).
QIcon Picture(const QString& key);

} // namespace LWProcessManager
