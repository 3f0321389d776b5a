/*
 * These functions map a picture key to one of the current style's standard icons. The table is
 * built once, on first call. Keys match case-sensitively, and an unknown key falls back to the
 * same file icon as "process", so a misspelt key still yields an icon.
 */
#include "LWProcessManager/ui/Pictures.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace LWProcessManager {

QIcon Picture(const QString& key) {
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("stop"), QStyle::SP_BrowserStop},
        {QStringLiteral("process"), QStyle::SP_FileIcon},
        {QStringLiteral("processbutt"), QStyle::SP_MediaPlay},
        {QStringLiteral("disabled"), QStyle::SP_MessageBoxCritical},
        {QStringLiteral("folder"), QStyle::SP_DirIcon},
        {QStringLiteral("running"), QStyle::SP_MediaPlay},
        {QStringLiteral("paused"), QStyle::SP_MediaPause},
        {QStringLiteral("downloadwaiting"), QStyle::SP_BrowserReload},
        {QStringLiteral("downloading"), QStyle::SP_ArrowDown},
    };
    // The style is read on each call, so a style changed later gives different icons for the same
    // key.
    return QApplication::style()->standardIcon(pictures.value(key, QStyle::SP_FileIcon));
}

} // namespace LWProcessManager
