/*
 * Resolves a path to an open folder descriptor plus one last name, so that later steps act on the
 * folder that was checked and not on a path that may change meanwhile. Chase works through a queue
 * of names, and a link puts its own names at the front of that queue. The folder descriptor and
 * its path in text move together at every step. PlantedFile shares the test for sticky folders
 * with the link rule, and QuerySave calls Chase only when the path names a link.
 */
#include "chase.h"

#include "descriptors.h"
#include "ioerror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// As many links as the kernel follows on one path before it gives up with ELOOP.
constexpr int MaxLinks = 40;

// The names of text in order, put in front of into.
void Split(const std::string& text, std::deque<std::string>& into)
{
    std::deque<std::string> parts;
    std::size_t start = 0;
    // Empty names are dropped, so "/a//b/" gives "a" and "b". After the last name start becomes
    // size() + 1, which ends the loop.
    while (start <= text.size()) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        if (slash > start)
            parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    // Going in as one block keeps the order: link text "x/y" met with "z" still to visit leaves x,
    // y, z.
    into.insert(into.begin(), parts.begin(), parts.end());
}

// A sticky folder where others than its owner may make names (the group too when
// withGroup says so).
bool OpenSticky(const struct stat& folder, bool withGroup)
{
    return (folder.st_mode & S_ISVTX) && ((folder.st_mode & S_IWOTH) || (withGroup && (folder.st_mode & S_IWGRP)));
}

int ProtectedRegularLevel()
{
    // 1 is the floor, also when the sysctl is 0 or cannot be read; only a level of 2 or more
    // brings in folders that just the group may write.
    int level = 1;
    if (FILE* sysctl = std::fopen("/proc/sys/fs/protected_regular", "re")) {
        if (std::fscanf(sysctl, "%d", &level) != 1)
            level = 1;
        std::fclose(sysctl);
    }
    return std::max(level, 1);
}

} // namespace

TTarget Chase(const std::string& path)
{
    if (path.empty())
        Throw(ENOENT);
    // Longer than any path the kernel takes, so that a load could not read it back.
    if (path.size() >= PATH_MAX)
        Throw(ENAMETOOLONG);
    // Split loses a trailing slash, so it has to be looked for before the path is cut up.
    if (path.back() == '/')
        Throw(EISDIR);
    std::deque<std::string> rest;
    Split(path, rest);
    if (rest.empty() || rest.back() == "." || rest.back() == "..")
        Throw(EISDIR);

    TTarget target;
    std::string at; // the absolute path of target.Dir, "" for the root
    const auto startAt = [&](bool absolute) {
        const int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            ThrowErrno();
        // The old folder is closed only once the new one is open, so a failed open leaves
        // target.Dir valid for the catch below to close.
        CloseFd(target.Dir);
        target.Dir = dir;
        at.clear();
        if (!absolute) {
            char cwd[PATH_MAX];
            at = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
            // The root is kept as empty text, so that adding "/" and a name gives "/lan.dat" and
            // not "//lan.dat".
            if (at == "/")
                at.clear();
        }
    };
    try {
        startAt(path.front() == '/');
        const uid_t me = ::geteuid();
        int links = 0;
        while (!rest.empty()) {
            const std::string name = rest.front();
            rest.pop_front();
            if (name == ".")
                continue;
            if (name == "..") {
                // The parent is taken from the folder really reached, after any links, and the
                // text is cut to match: "/a/b" becomes "/a", and "/a" becomes "". At the root both
                // stay where they are.
                const int up = ::openat(target.Dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0)
                    ThrowErrno();
                CloseFd(target.Dir);
                target.Dir = up;
                const auto slash = at.find_last_of('/');
                at = slash == std::string::npos ? std::string() : at.substr(0, slash);
                continue;
            }
            struct stat st {};
            if (::fstatat(target.Dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                // Only the last name may be missing, also when it came from a link; the caller can
                // then create it in target.Dir.
                if (errno == ENOENT && rest.empty()) {
                    target.Name = name;
                    target.Path = at + "/" + name;
                    return target;
                }
                ThrowErrno();
            }
            if (S_ISLNK(st.st_mode)) {
                // Counted over the whole walk, so a loop ends at the 41st link.
                if (++links > MaxLinks)
                    Throw(ELOOP);
                struct stat folder {};
                if (::fstat(target.Dir, &folder) != 0)
                    ThrowErrno();
                if (OpenSticky(folder, false) && st.st_uid != me && st.st_uid != folder.st_uid)
                    Throw(EACCES);
                char to[PATH_MAX];
                const ssize_t length = ::readlinkat(target.Dir, name.c_str(), to, sizeof to);
                if (length < 0)
                    ThrowErrno();
                // readlinkat cuts a long text without an error, so a full buffer may hold only
                // part of the link.
                if (std::size_t(length) == sizeof to)
                    Throw(ENAMETOOLONG);
                if (length == 0)
                    Throw(ENOENT);
                const std::string link(to, std::size_t(length));
                // Must be read before Split refills the queue with the link's names.
                const bool last = rest.empty();
                Split(link, rest);
                // A last link whose text ends in a slash or a dot stands for a folder.
                if (last && (rest.empty() || link.back() == '/' || rest.back() == "." || rest.back() == ".."))
                    Throw(EISDIR);
                // A relative link simply goes on from target.Dir, the folder that holds it.
                if (link.front() == '/')
                    startAt(true);
                continue;
            }
            // The last name is returned whatever its kind, a folder included; the caller has to
            // look at what it is.
            if (rest.empty()) {
                target.Name = name;
                target.Path = at + "/" + name;
                return target;
            }
            if (!S_ISDIR(st.st_mode))
                Throw(ENOTDIR);
            // O_NOFOLLOW makes this fail if the name was swapped for a link after the fstatat
            // above.
            const int down = ::openat(target.Dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (down < 0)
                ThrowErrno();
            CloseFd(target.Dir);
            target.Dir = down;
            at += "/" + name;
        }
        Throw(EISDIR);
    } catch (...) {
        // The descriptor passes to the caller only by a return; every throw closes it here.
        CloseFd(target.Dir);
        throw;
    }
}

bool PlantedFile(int dirFd, const struct stat& st)
{
    // Folders, links and sockets are outside the rule.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode))
        return false;
    struct stat folder {};
    if (::fstat(dirFd, &folder) != 0)
        return false;
    const uid_t me = ::geteuid();
    return OpenSticky(folder, ProtectedRegularLevel() >= 2) && st.st_uid != me && st.st_uid != folder.st_uid;
}

TSaveQuery QuerySave(const std::string& path)
{
    TSaveQuery query;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return query;
    if (!S_ISLNK(st.st_mode)) {
        query.Taken = !S_ISDIR(st.st_mode);
        return query;
    }
    // A link: it is replaced through, unless it leads to a folder.
    query.Taken = ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
    if (!query.Taken)
        return query;
    try {
        TTarget target = Chase(path);
        ::close(target.Dir);
        query.LinkEnd = target.Path;
    } catch (const EInOutError&) {
        // The save itself says why the link cannot be followed.
    }
    return query;
}

} // namespace files
