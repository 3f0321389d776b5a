/*
 * Implements the UnZip-style entry points over libzip. Wiz_SingleEntryUnzip copies the option
 * record into an Unzipper and calls run(). run() resolves the target folder, opens the archive and
 * checks the entry count and declared total size against the caps. It then walks the entries in
 * order, skipping links and names that lead outside, making folders through makeFolders and
 * passing each file to extract(). extract() settles existing files, opens the entry (asking for a
 * password when needed) and streams it into a temporary file, counting bytes against the cap,
 * before renaming it into place. The status only ever worsens through worse(), and a false from
 * extract ends the walk.
 */
#include "LWSnipeManager/lwunzip32/lwunzip32.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes read per zip_fread (256 KiB), the most held in memory at once for an entry.
constexpr size_t kChunk = 256 * 1024;

class Unzipper {
public:
    // Options are copied; callbacks are kept by pointer, and run() writes the size numbers back
    // into that record.
    Unzipper(const LWUZ_DCL& options, LWUZ_USERFUNCTIONS* callbacks) : m_opt(options), m_cb(callbacks) {}

    int run();

private:
    void print(const std::string& text) const {
        if (m_cb && m_cb->Print)
            m_cb->Print(text.c_str(), static_cast<unsigned long>(text.size()));
    }
    void worse(int status) {
        // An error outranks a warning; the first error found is the one reported.
        if (m_status == LWUZ_OK || (m_status == LWUZ_WARN && status != LWUZ_WARN))
            m_status = status;
    }
    void skip(const std::string& name, const char* why) {
        print("  skipping: " + name + "  (" + why + ")\n");
        worse(LWUZ_WARN);
    }
    // The folders of `parts` but the last below the target, made when missing; false when
    // one is a link or not a folder.
    bool makeFolders(const std::vector<std::string>& parts, std::string& folder);
    // Extracts entry `index` to `folder`/`fileName`. False stops the whole unzip.
    bool extract(zip_t* archive, zip_uint64_t index, const std::string& name, const std::string& folder,
                 const std::string& fileName, unsigned mode);
    zip_file_t* openEntry(zip_t* archive, zip_uint64_t index, const std::string& name);

    LWUZ_DCL m_opt;
    LWUZ_USERFUNCTIONS* m_cb;
    // The target folder as realpath gives it, with links resolved; every path written is built on
    // it.
    std::string m_root;
    // Size cap in bytes, checked against the bytes actually inflated across all entries
    // (m_written), not only against declared sizes.
    long long m_cap = 0;
    long long m_written = 0;
    int m_status = LWUZ_OK;
    // Set once Replace answers NONE; from then on every existing file is kept without asking.
    bool m_replaceNone = false;
    // Set when the Password callback refuses; later encrypted entries are skipped without asking
    // again.
    bool m_passwordRefused = false;
    // The last password the callback gave, tried first on every later entry.
    std::string m_password;
};

// A name that starts at a root ("/etc/x", "\\server\x", "C:\x", "C:x") would be flattened into
// the target when folders are ignored: it leads out of the target folder as "../" does.
bool isAbsoluteName(const std::string& raw) {
    if (!raw.empty() && (raw.front() == '/' || raw.front() == '\\'))
        return true;
    // Example: "C:x" counts, since raw[1] is ':' and raw[0] is a letter; "1:x" and "ab:" do not.
    return raw.size() >= 2 && raw[1] == ':' && ((raw[0] >= 'A' && raw[0] <= 'Z') || (raw[0] >= 'a' && raw[0] <= 'z'));
}

// Splits on both separators, dropping empty and "." parts. Example: "a//./b\c" gives {a, b, c};
// "a/../b" sets *unsafe, because any ".." part is refused even when it would stay inside. *unsafe
// is only ever set to true, so the caller starts it at false.
std::vector<std::string> nameParts(const std::string& raw, bool* unsafe) {
    std::vector<std::string> parts;
    std::string part;
    if (isAbsoluteName(raw))
        *unsafe = true;
    auto flush = [&] {
        if (part == "..")
            *unsafe = true;
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    };
    for (char c : raw) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return parts;
}

bool isLink(zip_t* archive, zip_uint64_t index, unsigned* mode) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    *mode = 0;
    // When attributes cannot be read, or the entry was not made on Unix, mode stays 0 and the
    // entry is not treated as a link.
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    // The Unix mode sits in the high 16 bits; its low 12 bits (permissions and set-id bits) go out
    // through mode.
    const unsigned unixMode = attributes >> 16;
    *mode = unixMode & 07777;
    return S_ISLNK(unixMode);
}

bool Unzipper::makeFolders(const std::vector<std::string>& parts, std::string& folder) {
    folder = m_root;
    // Every part but the last, which is the file name. Example: root /t and parts {a, b, f} make
    // /t/a and /t/a/b and leave folder at /t/a/b.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        folder += "/" + parts[i];
        struct stat st {};
        // lstat does not follow links, so a link in place of a folder fails the check instead of
        // being written through.
        if (::lstat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false; // a link or a file stands where a folder belongs
            continue;
        }
        // EEXIST is not treated as a failure.
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

zip_file_t* Unzipper::openEntry(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_file_t* file = m_password.empty() ? zip_fopen_index(archive, index, 0)
                                          : zip_fopen_index_encrypted(archive, index, 0, m_password.c_str());
    // Loops only while libzip reports a missing or wrong password; any other open error ends the
    // entry with LWUZ_ERR.
    while (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code != ZIP_ER_NOPASSWD && code != ZIP_ER_WRONGPASSWD) {
            print("  error:  cannot read " + name + ": " + zip_strerror(archive) + "\n");
            worse(LWUZ_ERR);
            return nullptr;
        }
        zip_error_clear(archive);
        // Once refused, or without a callback, every encrypted entry is skipped with status
        // BADPASSWORD.
        if (m_passwordRefused || !m_cb || !m_cb->Password) {
            skip(name, "no password");
            worse(LWUZ_BADPASSWORD);
            return nullptr;
        }
        std::vector<char> buffer(256, '\0');
        if (m_cb->Password(buffer.data(), static_cast<int>(buffer.size()), "Enter password", name.c_str()) != 0) {
            m_passwordRefused = true;
            skip(name, "no password");
            worse(LWUZ_BADPASSWORD);
            return nullptr;
        }
        // Forcing the last byte to NUL limits the password to 255 characters even if the callback
        // filled the whole buffer.
        buffer.back() = '\0';
        m_password = buffer.data();
        // A wrong password loops back and asks again, until the callback refuses or the password
        // opens the entry.
        file = zip_fopen_index_encrypted(archive, index, 0, m_password.c_str());
    }
    return file;
}

bool Unzipper::extract(zip_t* archive, zip_uint64_t index, const std::string& name, const std::string& folder,
                       const std::string& fileName, unsigned mode) {
    const std::string target = folder + "/" + fileName;
    const bool testOnly = m_opt.TestZip != 0;
    // Existing targets are judged only when writing; a test run never looks at the file system.
    if (!testOnly) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                skip(name, "a folder of that name exists");
                return true;
            }
            // Without the Replace prompt, OverWriteFiles decides; with it, the answer decides and
            // OverWriteFiles is ignored.
            bool replace = m_opt.OverWriteFiles != 0 && !m_replaceNone;
            if (m_opt.PromptToOverwrite && !m_replaceNone && m_cb && m_cb->Replace) {
                const int answer = m_cb->Replace(target.c_str());
                replace = answer == LWUZ_REPLACE_YES;
                m_replaceNone = answer == LWUZ_REPLACE_NONE;
            }
            if (!replace) {
                skip(name, "the existing file is kept");
                return true;
            }
        }
    }

    zip_file_t* entry = openEntry(archive, index, name);
    // The entry is skipped, with its status already worsened in openEntry, and the unzip goes on.
    if (!entry)
        return true;

    std::string temp;
    int fd = -1;
    if (!testOnly) {
        // The temporary file lies in the target's own folder, so the final rename stays on one
        // file system and replaces in one step.
        const std::string templ = folder + "/.lwunzip-XXXXXX";
        std::vector<char> pattern(templ.begin(), templ.end());
        pattern.push_back('\0');
        fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            print("  error:  cannot create a file in " + folder + ": " + std::strerror(errno) + "\n");
            zip_fclose(entry);
            worse(LWUZ_DISK);
            return false;
        }
        temp = pattern.data();
    }
    // Cleans up every early exit after the entry is opened: it closes and removes the partial
    // temporary file, then closes the entry.
    auto abandon = [&] {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        zip_fclose(entry);
    };

    std::vector<char> buffer(kChunk);
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        // A read error loses only this entry; returning true lets the unzip continue with the next
        // one.
        if (got < 0) {
            print("  error:  " + name + ": " + zip_file_strerror(entry) + "\n");
            abandon();
            worse(LWUZ_ERR);
            return true;
        }
        if (got == 0)
            break;
        m_written += got;
        // Test runs count too; passing the cap removes the partial file and ends the whole unzip.
        if (m_written > m_cap) {
            print("  error:  the archive unpacks to more than " + std::to_string(m_cap) + " bytes\n");
            abandon();
            worse(LWUZ_ERR);
            return false;
        }
        // Retries after EINTR and continues after short writes; fd is -1 when testing, so the data
        // is read and checked but never written.
        for (zip_int64_t done = 0; fd >= 0 && done < got;) {
            const ssize_t n = ::write(fd, buffer.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                print("  error:  cannot write " + target + ": " + std::strerror(errno) + "\n");
                abandon();
                worse(LWUZ_DISK);
                return false;
            }
            done += n;
        }
    }
    zip_fclose(entry);
    if (testOnly) {
        print("    testing: " + name + "   OK\n");
        return true;
    }
    ::fchmod(fd, mode ? (mode & 0755) : 0644);
    // rename replaces any existing target, or a link standing there, in one step, so readers see
    // the old file or the whole new one.
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        print("  error:  cannot write " + target + ": " + std::strerror(errno) + "\n");
        ::unlink(temp.c_str());
        worse(LWUZ_DISK);
        return false;
    }
    print("  inflating: " + target + "\n");
    return true;
}

int Unzipper::run() {
    // Null or empty names are refused before anything is touched.
    if (!m_opt.ZipFileName || !*m_opt.ZipFileName || !m_opt.ExtractDir || !*m_opt.ExtractDir) {
        print("error:  no archive or no target folder given\n");
        return LWUZ_PARAM;
    }
    // Zero or negative options fall back to the defaults, 1 GiB and 10000 entries.
    m_cap = m_opt.MaxTotalBytes > 0 ? m_opt.MaxTotalBytes : LWUZ_DEFAULT_MAX_TOTAL_BYTES;
    const long long maxEntries = m_opt.MaxEntries > 0 ? m_opt.MaxEntries : LWUZ_DEFAULT_MAX_ENTRIES;

    // realpath also requires the folder to exist; links in the target path itself are resolved
    // here, and only links below it are refused.
    char* real = ::realpath(m_opt.ExtractDir, nullptr);
    if (!real) {
        print(std::string("error:  the target folder ") + m_opt.ExtractDir +
              " cannot be used: " + std::strerror(errno) + "\n");
        return LWUZ_PARAM;
    }
    m_root = real;
    ::free(real);

    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a damaged archive is
    // reported as NOZIP.
    zip_t* archive = zip_open(m_opt.ZipFileName, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        print(std::string("error:  cannot open ") + m_opt.ZipFileName + ": " + zip_error_strerror(&ze) + "\n");
        zip_error_fini(&ze);
        return LWUZ_NOZIP;
    }
    print(std::string("Archive:  ") + m_opt.ZipFileName + "\n");

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    unsigned long long declared = 0, compressed = 0;
    // Entries whose stat fails add nothing to the sums. Example: 1000 declared bytes and 250
    // compressed give CompFactor 75.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0) {
            declared += (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            compressed += (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        }
    }
    if (m_cb) {
        m_cb->NumMembers = static_cast<unsigned long>(count);
        m_cb->TotalSize = static_cast<unsigned long>(declared);
        m_cb->TotalSizeComp = static_cast<unsigned long>(compressed);
        m_cb->CompFactor = declared ? static_cast<unsigned>(100 - (compressed * 100 / declared)) : 0;
    }
    // Both caps are checked before anything is written, so a refused archive leaves the target
    // untouched.
    if (count > maxEntries || static_cast<long long>(declared) > m_cap) {
        print("error:  the archive holds more than the caps allow (" + std::to_string(maxEntries) + " entries, " +
              std::to_string(m_cap) + " bytes)\n");
        zip_discard(archive);
        return LWUZ_ERR;
    }

    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        const std::string name = rawName ? rawName : "";
        if (m_cb && m_cb->ServCallBk) {
            zip_stat_t st;
            zip_stat_init(&st);
            zip_stat_index(archive, index, 0, &st);
            // A nonzero answer stops before this entry; files already written stay.
            if (m_cb->ServCallBk(name.c_str(), static_cast<unsigned long>(st.size)) != 0) {
                print("  stopped before " + name + "\n");
                m_status = LWUZ_STOPPED;
                break;
            }
        }
        const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
        unsigned mode = 0;
        // Links are checked first, then names; both checks apply to folder entries too.
        if (isLink(archive, index, &mode)) {
            skip(name, "a link");
            continue;
        }
        bool unsafe = false;
        std::vector<std::string> parts = nameParts(name, &unsafe);
        if (unsafe) {
            skip(name, "its name leads out of the target folder");
            continue;
        }
        if (isFolder) {
            if (m_opt.HonorDirectories && !m_opt.TestZip && !parts.empty()) {
                // The empty last part makes makeFolders, which skips the last part, create every
                // part. Example: "a/b/" makes a and a/b.
                parts.push_back("");
                std::string folder;
                if (!makeFolders(parts, folder))
                    skip(name, "a folder on its way cannot be made or is a link");
            }
            continue;
        }
        if (parts.empty()) {
            skip(name, "it names no file");
            continue;
        }
        if (!m_opt.HonorDirectories)
            parts.erase(parts.begin(), parts.end() - 1);
        std::string folder;
        if (!makeFolders(parts, folder)) {
            skip(name, "a folder on its way cannot be made or is a link");
            continue;
        }
        // extract returns false only for a disk failure or the size cap; skipped or unreadable
        // entries let the walk go on.
        if (!extract(archive, index, name, folder, parts.back(), mode))
            break;
    }
    // The archive was opened read-only, so discarding it writes nothing back.
    zip_discard(archive);
    return m_status;
}

} // namespace

extern "C" {

void UzpVersion2(LWUZ_VERSION* version) {
    if (!version)
        return;
    // The caller's structlen is kept while the rest of the record is zeroed, then the text and
    // number fields are filled.
    const unsigned long length = version->structlen;
    std::memset(version, 0, sizeof(*version));
    version->structlen = length;
    std::snprintf(version->date, sizeof version->date, "%s", "2026");
    std::snprintf(version->zlib_version, sizeof version->zlib_version, "%s", LIBZIP_VERSION);
    version->unzip[0] = 6;
    version->windll[0] = 1;
}

int Wiz_SingleEntryUnzip(int, char**, int, char**, const LWUZ_DCL* options, LWUZ_USERFUNCTIONS* callbacks) {
    if (!options)
        return LWUZ_PARAM;
    // Any exception from run, such as a failed allocation, becomes LWUZ_ERR instead of crossing
    // the C boundary; the name-list arguments are ignored.
    try {
        Unzipper unzipper(*options, callbacks);
        return unzipper.run();
    } catch (...) {
        return LWUZ_ERR;
    }
}

} // extern "C"
