/*
 * Unpacks a zip archive with libzip into one flat folder, and picks the unpacker the program uses:
 * the installed one when set, else the built-in libzip one. Unzip opens the archive with
 * consistency checks and refuses one over the entry cap. For each entry it drops the folder part,
 * skips folder entries, links and empty or dot names, and counts the declared size against the
 * total cap. It then streams the data through a QSaveFile, so a file of that name appears only
 * once complete. It returns 1 when the archive cannot be opened and 2 on any later failure, with
 * m_message giving the reason; on success m_message lists the inflated names.
 */
#include "LWSnipeManager/PackageUnzipper.h"

#include <QDir>
#include <QSaveFile>
#include <sys/stat.h>
#include <zip.h>

namespace LWSnipeManager {

namespace {

// Used whenever nothing is installed; g_installed is not owned and must outlive its use.
LibzipUnzipper g_default;
PackageUnzipper* g_installed = nullptr;

// The entry's file name without any folder, or empty when it names no file of its own.
QString flatName(const QString& stored) {
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole name: "a\b/c.dll"
    // gives "c.dll", and "dir/" gives "", which the caller skips.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

bool isLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix hosts keep the file mode in the high 16 bits of the external attributes; entries from
    // other systems, or whose attributes cannot be read, are not taken for links.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

} // namespace

PackageUnzipper& PackageUnzipper::instance() { return g_installed ? *g_installed : g_default; }

void PackageUnzipper::setInstance(PackageUnzipper* unzipper) { g_installed = unzipper; }

int LibzipUnzipper::Unzip(const QString& zipFile, const QString& extractDir) {
    m_message.clear();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        m_message = QStringLiteral("%1: %2").arg(zipFile, QString::fromLocal8Bit(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return 1;
    }
    const auto fail = [&](const QString& message) {
        m_message = message;
        zip_close(archive);
        return 2;
    };
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > MaxEntries)
        return fail(QStringLiteral("%1 holds more than %2 entries.").arg(zipFile).arg(MaxEntries));
    qint64 total = 0;
    const QDir target(extractDir);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return fail(QString::fromLocal8Bit(zip_strerror(archive)));
        const QString stored = QString::fromUtf8(st.name);
        const QString name = flatName(stored);
        if (name.isEmpty() || stored.endsWith(QLatin1Char('/')) || isLink(archive, static_cast<zip_uint64_t>(i)))
            continue;
        // Only the declared sizes of entries actually written count: with the 1 GiB cap, two 600
        // MiB entries fail at the second, before it is opened.
        total += static_cast<qint64>(st.size);
        if (total > MaxTotalBytes)
            return fail(QStringLiteral("%1 unpacks to more than %2 bytes.").arg(zipFile).arg(MaxTotalBytes));
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry)
            return fail(QStringLiteral("%1: %2").arg(stored, QString::fromLocal8Bit(zip_strerror(archive))));
        QSaveFile out(target.filePath(name));
        bool ok = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        qint64 written = 0;
        zip_int64_t got = 0;
        while (ok && (got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            written += got;
            // The running count is checked against the entry's declared size, so data longer than
            // its header says stops the entry and the total cap holds.
            ok = written <= static_cast<qint64>(st.size) && out.write(buffer, got) == got;
        }
        // Read before zip_fclose, which frees the entry the message belongs to.
        const QString readError = got < 0 ? QString::fromLocal8Bit(zip_file_strerror(entry)) : QString();
        zip_fclose(entry);
        // On these returns the QSaveFile is destroyed uncommitted, which drops its temporary file
        // and leaves any existing file of that name as it was.
        if (!ok || got < 0 || !out.commit())
            return fail(QStringLiteral("%1: %2").arg(stored, readError.isEmpty() ? out.errorString() : readError));
        m_message += QStringLiteral("  inflating: %1\r\n").arg(name);
    }
    zip_close(archive);
    return 0;
}

} // namespace LWSnipeManager
