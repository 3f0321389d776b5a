#pragma once

// lwunzip32: the program's unzip library, over libzip. The main program loads it at run
// time by this name and calls it through the classic UnZip DLL interface: one option
// record, one record of callbacks, one call that extracts a whole archive.
//
// What extraction guarantees whatever the options say: nothing is written outside the
// target folder (names holding "..", names that reduce to nothing, and folders on the way
// that are links are skipped); links in the archive are skipped; "/" and "\" both separate
// folders; every file is written to a temporary name beside its place and renamed into
// place once complete; an archive that unpacks to more than the size cap, or holds more
// entries than the entry cap, is refused (the file being written is removed).

#ifdef __cplusplus
extern "C" {
#endif

// Status of an unzip.
enum {
    LWUZ_OK = 0,          // every entry extracted
    LWUZ_WARN = 1,        // done, but some entries were skipped (unsafe names, links, kept files)
    LWUZ_ERR = 2,         // an entry could not be extracted (corrupt data, a cap exceeded)
    LWUZ_NOZIP = 9,       // the archive cannot be opened or is not a zip archive
    LWUZ_PARAM = 10,      // a missing archive name or target folder
    LWUZ_DISK = 50,       // a file or folder could not be written
    LWUZ_STOPPED = 80,    // stopped by the caller (ServCallBk) before an entry; what was written stays
    LWUZ_BADPASSWORD = 82 // an encrypted entry was skipped: no password, or a wrong one
};

// The option record, in the classic order (places 1 to 17), then our two caps.
typedef struct {
    int ExtractOnlyNewer;    // 1
    int SpaceToUnderscore;   // 2
    int PromptToOverwrite;   // 3: ask through Replace before replacing an existing file
    int MessageLevel;        // 4
    int WriteToStdOut;       // 5
    int TestZip;             // 6: read and check every entry, write nothing
    int ExtractList;         // 7
    int ExtractNewer;        // 8
    int DisplayComment;      // 9
    int HonorDirectories;    // 10: keep the entries' folder paths (0: every file lands in the target)
    int OverWriteFiles;      // 11: replace existing files without asking
    int ConvertCRtoCRLF;     // 12
    int Verbose;             // 13
    int CaseSensitive;       // 14
    int Privilege;           // 15
    const char* ZipFileName; // 16, UTF-8
    const char* ExtractDir;  // 17, UTF-8
    long long MaxTotalBytes; // 0: LWUZ_DEFAULT_MAX_TOTAL_BYTES
    int MaxEntries;          // 0: LWUZ_DEFAULT_MAX_ENTRIES
} LWUZ_DCL;

#define LWUZ_DEFAULT_MAX_TOTAL_BYTES (1024LL * 1024 * 1024)
#define LWUZ_DEFAULT_MAX_ENTRIES 10000

// Answers of Replace.
enum { LWUZ_REPLACE_NO = 100, LWUZ_REPLACE_YES = 102, LWUZ_REPLACE_NONE = 104 };

typedef int (*LWUZ_PrintFn)(const char* text, unsigned long length);
// The existing file's name; answers one of LWUZ_REPLACE_*.
typedef int (*LWUZ_ReplaceFn)(const char* fileName);
// Fills `buffer` (of `size` bytes) with a NUL-ended password and answers 0; any other
// answer refuses.
typedef int (*LWUZ_PasswordFn)(char* buffer, int size, const char* prompt, const char* entryName);
// One entry of a listing.
typedef void (*LWUZ_MessageFn)(unsigned long size, unsigned long compressedSize, unsigned ratio, unsigned month,
                               unsigned day, unsigned year, unsigned hour, unsigned minute, char attribute,
                               const char* fileName, const char* method, unsigned long crc, char encrypted);
// Called before each entry; any answer but 0 stops the unzip there (LWUZ_STOPPED).
typedef int (*LWUZ_ServiceFn)(const char* entryName, unsigned long size);

// The callback record; a null callback is not called. The numbers at the end are filled in.
typedef struct {
    LWUZ_PrintFn Print;
    void* Reserved;
    LWUZ_ReplaceFn Replace;
    LWUZ_PasswordFn Password;
    LWUZ_MessageFn SendApplicationMessage;
    LWUZ_ServiceFn ServCallBk;
    unsigned long TotalSizeComp;
    unsigned long TotalSize;
    unsigned long NumMembers;
    unsigned CompFactor;
    unsigned cchComment;
} LWUZ_USERFUNCTIONS;

typedef struct {
    unsigned long structlen; // sizeof(LWUZ_VERSION)
    unsigned long flag;
    char betalevel[10];
    char date[20];
    char zlib_version[10];
    unsigned char unzip[4]; // major, minor, patch, 0
    unsigned char zipinfo[4];
    unsigned char os2dll[4];
    unsigned char windll[4];
} LWUZ_VERSION;

__attribute__((visibility("default"))) void UzpVersion2(LWUZ_VERSION* version);
// Extracts every entry of the archive (the name lists are not used: pass 0 and null).
__attribute__((visibility("default"))) int Wiz_SingleEntryUnzip(int ifnc, char** ifnv, int xfnc, char** xfnv,
                                                                const LWUZ_DCL* options, LWUZ_USERFUNCTIONS* callbacks);

#ifdef __cplusplus
}
#endif
