/*
 * Runs one extraction through the lwunzip32 library, which is loaded at call time from the program
 * folder. The object's option fields and a set of C callbacks are passed to it. The callbacks take
 * no user pointer, so they reach the per-call ZipState through g_state. A mutex lets only one
 * Unzip run at a time, and a scope guard clears g_state on every exit. After the call, the printed
 * text and the entry listing are copied into m_lastMessage and m_listing. Errors are thrown again
 * with this method as their source.
 */
#include "LWSnipeManager/CGUnzipFiles.h"

#include "LWSnipeManager/lwunzip32/lwunzip32.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <algorithm>
#include <cstring>

namespace LWSnipeManager {

namespace {

using VersionFn = void (*)(LWUZ_VERSION*);
using UnzipFn = int (*)(int, char**, int, char**, const LWUZ_DCL*, LWUZ_USERFUNCTIONS*);

// The module state of one unzip, which the callbacks fill.
struct ZipState {
    // The library's printed output, collected piece by piece.
    QString print;
    // Table text built by onMessage, one row per entry.
    QString listing;
    // The number of entries listed so far. At 0 the header row is still due.
    int entries = 0;
    // After one refused password, every later prompt of this unzip is answered with a refusal and
    // no prompt is shown.
    bool passwordRefused = false;
    // When set, passwords come from here instead of a prompt.
    CGUnzipFiles::PasswordSource passwords;
    // Polled by onService between the library's steps.
    std::function<bool()> stopAsked;
};

// Held for the whole of Unzip, so g_state points to at most one live state.
QMutex g_unzipLock;
ZipState* g_state = nullptr;

int onPrint(const char* text, unsigned long length) {
    if (!g_state || !text)
        return 0;
    // strnlen keeps the read within length even when the text has no terminating zero inside it.
    const auto size = static_cast<qsizetype>(strnlen(text, length));
    QString piece = QString::fromUtf8(text, size);
    if (piece.startsWith(QLatin1Char('\n')))
        piece = QStringLiteral("\r\n");
    g_state->print += piece;
    return 0;
}

// Yes and No map to the library's replace codes. Cancel, or any other answer, gives
// LWUZ_REPLACE_NONE. The name is read up to 256 bytes.
int onReplace(const char* fileName) {
    const QString name = QString::fromUtf8(fileName, static_cast<qsizetype>(strnlen(fileName, 256)));
    switch (lw::Prompter::instance().message(QStringLiteral("Overwrite ") + name + QStringLiteral("?"),
                                             QStringLiteral("VBUnZip32 - File Already Exists!"),
                                             lw::PromptButtons::YesNoCancel, lw::PromptIcon::Warning)) {
    case lw::PromptAnswer::Yes:
        return LWUZ_REPLACE_YES;
    case lw::PromptAnswer::No:
        return LWUZ_REPLACE_NO;
    default:
        return LWUZ_REPLACE_NONE;
    }
}

// Returns 1 to refuse and 0 once the buffer holds a password.
int onPassword(char* buffer, int size, const char*, const char* entryName) {
    if (!g_state || g_state->passwordRefused || size <= 0)
        return 1;
    const QString entry = QString::fromUtf8(entryName ? entryName : "");
    std::optional<QString> answer;
    if (g_state->passwords)
        answer = g_state->passwords(entry);
    else
        answer = lw::Prompter::instance().inputSecret(QStringLiteral("Please Enter The Password!"),
                                                      QStringLiteral("Password"));
    // A cancelled or empty answer refuses this entry and every later one.
    if (!answer || answer->isEmpty()) {
        g_state->passwordRefused = true;
        return 1;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    const QByteArray bytes = answer->toUtf8();
    // At most size - 1 bytes are copied into the zeroed buffer, so it always ends in a zero. With
    // size 8, a 10-byte password keeps its first 7 bytes.
    std::memcpy(buffer, bytes.constData(), std::min<size_t>(static_cast<size_t>(bytes.size()), size_t(size) - 1));
    return 0;
}

// Pads to width and cuts longer text, so a 60-character name is cut to 52.
QString column(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

void onMessage(unsigned long size, unsigned long, unsigned, unsigned month, unsigned day, unsigned year, unsigned hour,
               unsigned minute, char, const char* fileName, const char*, unsigned long, char) {
    if (!g_state)
        return;
    if (g_state->entries == 0)
        g_state->listing += column(QStringLiteral("Filename:"), 52) + column(QStringLiteral("Size"), 9) +
                            column(QStringLiteral("Date"), 9) + QStringLiteral("Time") + QStringLiteral("\r\n");
    // Month 3 and day 7 give "03-07-", followed by the last two digits of the year.
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'))
                             .arg(year % 100, 2, 10, QLatin1Char('0'));
    const QString time =
        QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    g_state->listing += column(QString::fromUtf8(fileName ? fileName : ""), 52) + column(QString::number(size), 9) +
                        column(date, 9) + time + QStringLiteral("\r\n");
    ++g_state->entries;
}

// Returns 1 when the caller's stopAsked answers true, and 0 when none is set or it answers false.
int onService(const char*, unsigned long) { return g_state && g_state->stopAsked && g_state->stopAsked() ? 1 : 0; }

// Keeps the error's number and description and replaces only its source.
[[noreturn]] void raiseAgain(const lw::Error& e) {
    throw lw::Error(e.number(), e.description(), QStringLiteral("CGUnZipFiles::Unzip"));
}

} // namespace

QString CGUnzipFiles::LibraryPath() { return lw::programFolder() + QStringLiteral("/liblwunzip32.so"); }

int CGUnzipFiles::Unzip(const QString& zipFile, const QString& extractDir) {
    // An empty argument keeps the file or folder set earlier.
    if (!zipFile.isEmpty())
        ZipFileName = zipFile;
    if (!extractDir.isEmpty())
        ExtractDir = extractDir;

    QMutexLocker lock(&g_unzipLock);
    ZipState state;
    state.passwords = Passwords;
    state.stopAsked = StopAsked;
    g_state = &state;
    // Clears g_state on return or throw, so no callback can reach a state that has gone out of
    // scope.
    struct Reset {
        ~Reset() { g_state = nullptr; }
    } reset;

    try {
        // The library is loaded from the program folder only, never by a search path.
        QLibrary library(LibraryPath());
        // A missing file and a failed load both raise error 53, which carries the loader's error
        // text.
        if (!QFile::exists(LibraryPath()) || !library.load())
            throw lw::Error(53, QStringLiteral("File not found: lwunzip32 (%1)").arg(library.errorString()),
                            QStringLiteral("CodeModule::VBUnzip"));
        auto version = reinterpret_cast<VersionFn>(library.resolve("UzpVersion2"));
        auto unzip = reinterpret_cast<UnzipFn>(library.resolve("Wiz_SingleEntryUnzip"));
        // Error 453 is raised when either entry point is missing.
        if (!version || !unzip)
            throw lw::Error(453, QStringLiteral("Can't find DLL entry point in lwunzip32"),
                            QStringLiteral("CodeModule::VBUnzip"));

        // The options hold pointers into these byte arrays, which stay alive until the call
        // returns.
        const QByteArray zipName = QFile::encodeName(ZipFileName);
        const QByteArray dirName = QFile::encodeName(ExtractDir);
        LWUZ_DCL options{};
        options.ExtractOnlyNewer = m_extractOnlyNewer;
        options.SpaceToUnderscore = m_spaceToUnderScore;
        options.PromptToOverwrite = m_promptOverwrite;
        options.MessageLevel = m_messageLevel;
        options.WriteToStdOut = m_writeToStdOut;
        options.TestZip = m_testZip;
        options.ExtractList = m_extractList;
        options.ExtractNewer = m_extractNewer;
        options.DisplayComment = m_displayComment;
        options.HonorDirectories = m_honorDirectories;
        options.OverWriteFiles = m_overWriteFiles;
        options.ConvertCRtoCRLF = m_convertCRtoCRLF;
        options.Verbose = m_verbose;
        options.CaseSensitive = m_caseSensitive;
        options.Privilege = m_privilege;
        options.ZipFileName = zipName.constData();
        options.ExtractDir = dirName.constData();
        options.MaxTotalBytes = MaxTotalBytes;
        options.MaxEntries = MaxEntries;

        LWUZ_USERFUNCTIONS callbacks{};
        callbacks.Print = onPrint;
        callbacks.Replace = onReplace;
        callbacks.Password = onPassword;
        callbacks.SendApplicationMessage = onMessage;
        callbacks.ServCallBk = onService;

        LWUZ_VERSION info{};
        info.structlen = sizeof info;
        version(&info);
        // No include or exclude lists are passed, and the library's status is returned as it is.
        const int status = unzip(0, nullptr, 0, nullptr, &options, &callbacks);
        m_lastMessage = state.print;
        m_listing = state.listing;
        return status;
    } catch (const lw::Error& e) {
        // Text printed before the failure is kept for the caller before the error is thrown again.
        m_lastMessage = state.print;
        raiseAgain(e);
    }
}

} // namespace LWSnipeManager
