/*
 * Builds zip archives for tests with libzip and copies the built unzip library into a program
 * folder. writeZip adds each entry as a folder or a file from a memory buffer, marks files and
 * links with Unix mode bits, and encrypts the entries that carry a password.
 */
#include "ZipFixture.h"

#include <QFile>
#include <sys/stat.h>
#include <zip.h>

namespace LWSnipeManager::test {

bool writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.kind == ZipEntry::Folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The buffer must live until the archive is closed: libzip copies it with freep.
            void* copy = malloc(static_cast<size_t>(std::max<qsizetype>(e.content.size(), 1)));
            memcpy(copy, e.content.constData(), static_cast<size_t>(e.content.size()));
            zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(e.content.size()), 1);
            index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // A source the archive did not take is freed here, and because freep is set this frees
            // the copy too.
            if (index < 0 && source)
                zip_source_free(source);
        }
        // A failed entry makes the result false, but the rest are still added and the archive is
        // still written.
        if (index < 0) {
            ok = false;
            continue;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (e.kind == ZipEntry::Link)
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
        else if (e.kind == ZipEntry::File)
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0644) << 16);
        if (!e.password.isEmpty() &&
            zip_file_set_encryption(archive, i, ZIP_EM_AES_256, e.password.toUtf8().constData()) != 0)
            ok = false;
    }
    // The whole archive is written only here; if that fails, discard releases the handle without
    // writing.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return ok;
}

bool installUnzipLibrary(const QString& programFolder) {
    const QString target = programFolder + QStringLiteral("/liblwunzip32.so");
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    QFile::remove(target);
    return QFile::copy(QStringLiteral(LW_UNZIP_LIBRARY), target);
}

} // namespace LWSnipeManager::test
