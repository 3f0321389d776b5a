/*
 * Checks the paths in an install record before a file is moved. Each refusal function applies its
 * checks in a fixed order and returns the first reason that applies. liesInside() compares
 * canonical paths and uses resolved() to follow links even where the end of the path does not
 * exist yet.
 */
#include "platform/PathConfinement.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lw {
namespace {

bool holdsParentStep(const QString& path) {
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    // Splits on both separators and matches whole names only, e.g. "a\..\b" holds one but "a/..."
    // does not.
    return parts.contains(QStringLiteral(".."));
}

// `path` with every link on its way resolved: the deepest part that exists is made
// canonical and the parts below it, which do not exist yet, are put back.
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(path);
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // No slash left above position 0: nothing on the way exists, so the cleaned path is given
        // back unresolved.
        if (slash <= 0)
            return QDir::cleanPath(path);
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    // E.g. /opt/lw/new/x.dll with only /opt/lw there: /opt/lw is made canonical and /new/x.dll
    // appended.
    QString result = QFileInfo(existing).canonicalFilePath();
    for (const QString& part : missing)
        result += QLatin1Char('/') + part;
    return result;
}

} // namespace

QString normalisedRelative(const QString& relative) {
    QStringList parts =
        QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('/'));
}

bool liesInside(const QString& folder, const QString& path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist contains nothing.
    if (root.isEmpty())
        return false;
    // The trailing "/" keeps /opt/lw2 from counting as inside /opt/lw, and keeps the folder itself
    // from counting as inside.
    return resolved(path).startsWith(root + QLatin1Char('/'));
}

QString destinationRefusal(const QString& programFolder, const QString& relative) {
    const QString trimmed = relative.trimmed();
    // A leading backslash is refused too, since the record may use "\" between names.
    if (trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(trimmed))
        return QStringLiteral("its destination is an absolute path");
    if (holdsParentStep(trimmed))
        return QStringLiteral("its destination leads out of the program folder");
    const QString rel = normalisedRelative(trimmed);
    // E.g. "./" or "." normalises to nothing.
    if (rel.isEmpty())
        return QStringLiteral("it names no destination");
    const QString target = programFolder + QLatin1Char('/') + rel;
    // Checked before liesInside, which resolves the link and could find its target inside.
    if (QFileInfo(target).isSymLink())
        return QStringLiteral("its destination is a link");
    if (!liesInside(programFolder, target))
        return QStringLiteral("its destination leads out of the program folder through a link");
    return {};
}

QString preparedFileRefusal(const QString& tempFolder, const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("it names no prepared file");
    if (!QDir::isAbsolutePath(path))
        return QStringLiteral("its prepared file is not a full path");
    if (holdsParentStep(path))
        return QStringLiteral("its prepared file does not lie in the TEMP folder");
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("its prepared file is a link");
    if (!liesInside(tempFolder, path))
        return QStringLiteral("its prepared file does not lie in the TEMP folder");
    return {};
}

} // namespace lw
