#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace LWSnipeManager {

// The unzip options and the call into the unzip library lwunzip32, loaded from the program
// folder at the first unzip. Yes-no options are kept as 1 and 0, as the library takes them.
//
// One unzip runs at a time in the whole program (the library's callbacks share the module
// state); an unzip may run on a worker thread when it asks no questions: then PasswordSource
// must be set, since the prompter belongs to the user-interface thread.
class CGUnzipFiles {
public:
    // Answers the library's password request for one entry: the password, or nullopt to refuse.
    using PasswordSource = std::function<std::optional<QString>(const QString& entryName)>;

    bool ExtractNewer() const { return m_extractNewer == 1; }
    void SetExtractNewer(bool on) { m_extractNewer = on ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_spaceToUnderScore == 1; }
    void SetSpaceToUnderScore(bool on) { m_spaceToUnderScore = on ? 1 : 0; }
    bool PromptOverwrite() const { return m_promptOverwrite == 1; }
    void SetPromptOverwrite(bool on) { m_promptOverwrite = on ? 1 : 0; }
    int MessageLevel() const { return m_messageLevel; }
    void SetMessageLevel(int level) { m_messageLevel = level; }
    bool WriteToStdOut() const { return m_writeToStdOut == 1; }
    void SetWriteToStdOut(bool on) { m_writeToStdOut = on ? 1 : 0; }
    bool TestZip() const { return m_testZip == 1; }
    void SetTestZip(bool on) { m_testZip = on ? 1 : 0; }
    bool ExtractList() const { return m_extractList == 1; }
    void SetExtractList(bool on) { m_extractList = on ? 1 : 0; }
    bool ExtractOnlyNewer() const { return m_extractOnlyNewer == 1; }
    void SetExtractOnlyNewer(bool on) { m_extractOnlyNewer = on ? 1 : 0; }
    bool DisplayComment() const { return m_displayComment == 1; }
    void SetDisplayComment(bool on) { m_displayComment = on ? 1 : 0; }
    bool HonorDirectories() const { return m_honorDirectories == 1; }
    void SetHonorDirectories(bool on) { m_honorDirectories = on ? 1 : 0; }
    bool OverWriteFiles() const { return m_overWriteFiles == 1; }
    void SetOverWriteFiles(bool on) { m_overWriteFiles = on ? 1 : 0; }
    bool ConvertCRtoCRLF() const { return m_convertCRtoCRLF == 1; }
    void SetConvertCRtoCRLF(bool on) { m_convertCRtoCRLF = on ? 1 : 0; }
    bool Verbose() const { return m_verbose == 1; }
    void SetVerbose(bool on) { m_verbose = on ? 1 : 0; }
    bool CaseSensitive() const { return m_caseSensitive == 1; }
    void SetCaseSensitive(bool on) { m_caseSensitive = on ? 1 : 0; }
    int Privilege() const { return m_privilege; }
    void SetPrivilege(int privilege) { m_privilege = privilege; }
    QString ZipFileName;
    QString ExtractDir;
    // The caps on what one archive may unpack to; 0: the library's own (1 GiB, 10000 entries).
    qint64 MaxTotalBytes = 0;
    int MaxEntries = 0;
    // Empty: the prompter asks, masked, on the user-interface thread.
    PasswordSource Passwords;
    // Asked before each entry: true stops the unzip there, and Unzip gives LWUZ_STOPPED (80).
    // What was written until then stays; an entry is never left half written.
    std::function<bool()> StopAsked;

    // Extracts every entry of ZipFileName into ExtractDir (either argument, when not empty,
    // replaces the property first). Gives the library's status: 0 for success. Raises
    // lw::Error when the library cannot be loaded.
    int Unzip(const QString& zipFile = QString(), const QString& extractDir = QString());
    // What the library printed during the last unzip.
    QString GetLastMessage() const { return m_lastMessage; }
    // The listing of the last unzip with ExtractList, in 80-column lines.
    QString Listing() const { return m_listing; }

    // The library's file: lwunzip32 in the program folder.
    static QString LibraryPath();

private:
    int m_extractNewer = 0;
    int m_spaceToUnderScore = 0;
    int m_promptOverwrite = 0;
    int m_messageLevel = 2;
    int m_writeToStdOut = 0;
    int m_testZip = 0;
    int m_extractList = 0;
    int m_extractOnlyNewer = 0;
    int m_displayComment = 0;
    int m_honorDirectories = 1;
    int m_overWriteFiles = 1;
    int m_convertCRtoCRLF = 0;
    int m_verbose = 0;
    int m_caseSensitive = 1;
    int m_privilege = 0;
    QString m_lastMessage;
    QString m_listing;
};

} // namespace LWSnipeManager
