#include "backup.h"

#include "attributes.h"
#include "descriptors.h"
#include "ioerror.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace files {

std::string RandomHex(std::size_t digits)
{
    unsigned char bytes[16] {};
    const std::size_t wanted = std::min<std::size_t>((digits + 1) / 2, sizeof bytes);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::getrandom(bytes + got, wanted - got, GRND_NONBLOCK);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    if (got < wanted) {
        // No randomness yet (early boot): the clock, the process and a counter, mixed.
        static std::atomic<unsigned long long> counter{0};
        unsigned long long x = static_cast<unsigned long long>(
                                   std::chrono::steady_clock::now().time_since_epoch().count())
            ^ (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
        for (std::size_t k = got; k < wanted; ++k) {
            x += 0x9E3779B97F4A7C15ull;
            unsigned long long z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            bytes[k] = static_cast<unsigned char>(z ^ (z >> 31));
        }
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < wanted; ++k) {
        text += Hex[bytes[k] >> 4];
        text += Hex[bytes[k] & 15];
    }
    text.resize(digits);
    return text;
}

std::vector<std::string> BackupFolders()
{
    std::vector<std::string> folders;
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        state = std::string(home) + "/.local/state";
    }
    if (!state.empty())
        folders.push_back(state + "/quorvel");
    const char* temp = std::getenv("TMPDIR");
    folders.push_back(temp && temp[0] == '/' ? std::string(temp) : std::string("/tmp"));
    return folders;
}

int OpenTrustedFolder(const std::string& folder, bool make)
{
    if (folder.empty() || folder.front() != '/')
        return -1;
    const uid_t me = ::geteuid();
    const auto trusted = [me](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_uid != 0 && st.st_uid != me))
            return false;
        return (st.st_mode & 022) == 0 || (st.st_uid == 0 && (st.st_mode & S_ISVTX));
    };
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || !trusted(dir)) {
        CloseFd(dir);
        return -1;
    }
    std::size_t start = 1;
    while (start < folder.size()) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string name = folder.substr(start, slash - start);
        start = slash + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            CloseFd(dir);
            return -1;
        }
        int down = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (down < 0 && errno == ENOENT && make) {
            // Made only inside a folder already found trusted.
            ::mkdirat(dir, name.c_str(), 0700);
            down = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        CloseFd(dir);
        if (down < 0 || !trusted(down)) {
            CloseFd(down);
            return -1;
        }
        dir = down;
    }
    return dir;
}

namespace {

// Far past the end of any base: the byte whose lock tells that a backup's save runs.
constexpr TRange LiveByte{off_t(INT64_MAX - 1), 1};

// A file system that runs out of room rather than refusing the file.
bool NoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// What a backup's name says of its file.
std::string KeyOf(const struct stat& st, const std::string& target)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : target)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    char key[64];
    std::snprintf(key, sizeof key, "%llx-%llx-%016llx", static_cast<unsigned long long>(st.st_dev),
        static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(hash));
    return key;
}

std::string StemOf(const std::string& name)
{
    return name.substr(0, 160);
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

// The folder part of an absolute path.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Whether two descriptors hold the same bytes.
bool SameData(int a, int b)
{
    char left[65536];
    char right[65536];
    for (off_t at = 0;;) {
        std::size_t gotLeft = 0;
        std::size_t gotRight = 0;
        if (!ReadAllAt(a, left, sizeof left, at, gotLeft) || !ReadAllAt(b, right, sizeof right, at, gotRight))
            return false;
        if (gotLeft != gotRight || !std::equal(left, left + gotLeft, right))
            return false;
        if (gotLeft < sizeof left)
            return true;
        at += off_t(gotLeft);
    }
}

// One backup in dirFd: false with error set, and nothing left, when it cannot be made.
bool TryIn(TBackup& backup, int dirFd, const std::string& folder, const std::string& name, int old,
    const struct stat& st, int& error)
{
    // Made under a name that no search for backups takes, and renamed once whole, so
    // that a backup is never found before it holds the old bytes and its lock.
    int fd = -1;
    std::string made;
    std::string part;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        made = name + "." + RandomHex(12) + ".backup";
        part = made + "-part";
        fd = ::openat(dirFd, part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errno;
        return false;
    }
    LockRange(fd, F_WRLCK, LiveByte, std::chrono::steady_clock::now());
    off_t copied = 0;
    if (!CopyData(old, fd, copied) || ::fsync(fd) != 0) {
        error = errno;
        ::close(fd);
        ::unlinkat(dirFd, part.c_str(), 0);
        return false;
    }
    // Whoever may read the file may read its old bytes: its group, its ACL and its mode,
    // as far as the saver may give them; root's backup goes to the file's owner too.
    const uid_t owner = ::geteuid() == 0 ? st.st_uid : uid_t(-1);
    const bool grouped = ::fchown(fd, owner, st.st_gid) == 0;
    CopyAttributes(old, fd);
    ::fchmod(fd, st.st_mode & (grouped ? 0666 : 0606));
    if (::renameat2(dirFd, part.c_str(), dirFd, made.c_str(), RENAME_NOREPLACE) != 0
        && (errno != EINVAL || ::renameat(dirFd, part.c_str(), dirFd, made.c_str()) != 0)) {
        error = errno;
        ::close(fd);
        ::unlinkat(dirFd, part.c_str(), 0);
        return false;
    }
    SyncFolder(dirFd);
    backup.Fd = fd;
    backup.DirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    backup.Name = made;
    backup.Path = PathIn(folder, made);
    return true;
}

// The names in the folder at (under dir) that start with start and end in ".backup", listed
// with getdents64 itself: a DIR stream would add a stat and two descriptor calls to each folder.
std::vector<std::string> BackupNamesIn(int dir, const char* at, const std::string& start)
{
    std::vector<std::string> names;
    const int listing = ::openat(dir, at, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(listing, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t next = 0; next < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + next);
            next += entry->d_reclen;
            const std::string_view entryName = entry->d_name;
            if (entryName.size() > start.size() + 7 && entryName.compare(0, start.size(), start) == 0
                && entryName.compare(entryName.size() - 7, 7, ".backup") == 0)
                names.emplace_back(entryName);
        }
    }
    ::close(listing);
    return names;
}

} // namespace

void TBackup::Make(int old, const struct stat& st, int targetDir, const std::string& targetPath)
{
    const std::string stem = StemOf(NameOf(targetPath)) + "." + KeyOf(st, targetPath);
    int first = 0;
    int telling = 0;
    const auto failed = [&](int error) {
        if (first == 0)
            first = error;
        if (telling == 0 && !Refuses(error))
            telling = error;
    };
    int error = 0;
    if (TryIn(*this, targetDir, FolderOf(targetPath), "." + stem, old, st, error))
        return;
    // A folder that takes no new file, or a file system without room for the copy.
    if (!Refuses(error) && !NoRoom(error))
        Throw(error);
    failed(error);
    for (const std::string& folder : BackupFolders()) {
        const int dir = OpenTrustedFolder(folder, folder != BackupFolders().back());
        if (dir < 0)
            continue;
        const bool made = TryIn(*this, dir, folder, stem, old, st, error);
        ::close(dir);
        if (made)
            return;
        failed(error);
    }
    // The refusal of the file's own folder, unless a folder that took files had no room.
    Throw(telling != 0 ? telling : first);
}

void TBackup::Remove() noexcept
{
    if (DirFd >= 0 && !Name.empty())
        ::unlinkat(DirFd, Name.c_str(), 0);
    Keep();
}

void TBackup::Keep() noexcept
{
    CloseFd(Fd);
    CloseFd(DirFd);
    Name.clear();
    Path.clear();
}

std::vector<TStaleBackup> FindStaleBackups(int dirFd, const std::string& name, const std::string& target,
    const struct stat& st)
{
    struct TFound {
        TStaleBackup Backup;
        struct timespec Made;
    };
    std::vector<TFound> found;
    const std::string stem = StemOf(name) + "." + KeyOf(st, target) + ".";
    const uid_t me = ::geteuid();
    const auto look = [&](int dir, const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& entryName : names) {
            const int fd = ::openat(dir, entryName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat backup {};
            // Only a backup that the saver, the file's owner or root made is trusted.
            const bool ours = ::fstat(fd, &backup) == 0 && S_ISREG(backup.st_mode)
                && (backup.st_uid == me || backup.st_uid == st.st_uid || backup.st_uid == 0);
            if (!ours || ConflictingLock(fd, F_RDLCK, LiveByte) != F_UNLCK) {
                ::close(fd);
                continue;
            }
            const int file = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const bool same = file >= 0 && SameData(fd, file);
            if (file >= 0)
                ::close(file);
            ::close(fd);
            if (same) {
                ::unlinkat(dir, entryName.c_str(), 0);
                continue;
            }
            found.push_back({{PathIn(folder, entryName), ::fcntl(dir, F_DUPFD_CLOEXEC, 0), entryName}, backup.st_mtim});
        }
    };
    look(dirFd, FolderOf(target), BackupNamesIn(dirFd, ".", "." + stem));
    for (const std::string& folder : BackupFolders()) {
        // A folder that is missing, or that holds no such name, needs no trusted walk:
        // only a name found again through the walk is acted on.
        if (BackupNamesIn(AT_FDCWD, folder.c_str(), stem).empty())
            continue;
        const int dir = OpenTrustedFolder(folder, false);
        if (dir < 0)
            continue;
        look(dir, folder, BackupNamesIn(dir, ".", stem));
        ::close(dir);
    }
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        return a.Made.tv_sec != b.Made.tv_sec ? a.Made.tv_sec < b.Made.tv_sec : a.Made.tv_nsec < b.Made.tv_nsec;
    });
    std::vector<TStaleBackup> stale;
    for (TFound& item : found)
        stale.push_back(std::move(item.Backup));
    return stale;
}

} // namespace files
