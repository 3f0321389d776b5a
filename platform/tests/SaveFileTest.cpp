/*
 * Checks that saving a file either replaces it entirely or leaves the old contents and reports the
 * system's error text. Two writers are tested: lw::saveWhole, which takes a whole buffer, and a
 * QSaveFile fed in 4096-byte pieces and finished with lw::commitWhole. Each case runs under an
 * optional size limit from lw::test::FileSizeLimit. It then checks the result, the file's bytes,
 * the error text, and that no other file is left in the folder. A second test checks that a path
 * in a missing folder fails with a non-empty reason.
 */
#include "platform/SaveFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Returns a marker text when the file cannot be opened, so a missing file fails the comparison
// instead of reading as empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The two ways a writer ends its write: all at once, or in the pieces a copy reads.
bool savedAtOnce(const QString& path, const QByteArray& data, QString* error) {
    return lw::saveWhole(path, data, error);
}
bool savedInPieces(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // For the 200 * 1024 byte case this makes 50 writes of 4096 bytes; the loop stops at the first
    // failed write and the result is left to commitWhole.
    for (qsizetype at = 0; at < data.size(); at += 4096)
        if (file.write(data.mid(at, 4096)) < 0)
            break;
    return lw::commitWhole(file, error);
}

TEST(SaveFile, AFileIsReplacedWholeOrKeptWithTheSystemsReason) {
    const struct {
        const char* name;
        qsizetype size;
        rlim_t room; // 0: no limit
        bool saved;
    } cases[] = {
        {"room enough", 3000, 0, true},
        {"no room for the bytes still buffered", 3000, 64, false},
        {"no room for a write too large to buffer", 200 * 1024, 64, false},
    };
    const struct {
        const char* name;
        std::function<bool(const QString&, const QByteArray&, QString*)> save;
    } writers[] = {{"at once", savedAtOnce}, {"in pieces", savedInPieces}};
    for (const auto& c : cases) {
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("kept.txt"));
            {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("the old file");
            }
            const QByteArray data(c.size, 'x');
            QString error;
            bool saved = false;
            {
                std::optional<lw::test::FileSizeLimit> limit;
                // A room of 0 leaves the limit unset; the limit ends with this block, before the
                // checks read the file.
                if (c.room)
                    limit.emplace(c.room);
                saved = w.save(path, data, &error);
            }
            EXPECT_EQ(saved, c.saved) << error.toStdString();
            EXPECT_EQ(contents(path), c.saved ? data : QByteArray("the old file"));
            if (!c.saved) {
                // The reason must be the system's text for EFBIG, decoded with the local 8-bit
                // encoding.
                EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
            }
            // Hidden files are listed too, so any temporary file left beside the target fails this
            // check.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("kept.txt")});
        }
    }
}

TEST(SaveFile, AFileThatCannotBeCreatedGivesTheReason) {
    QTemporaryDir folder;
    QString error;
    EXPECT_FALSE(lw::saveWhole(folder.filePath(QStringLiteral("no/such/folder/x.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
