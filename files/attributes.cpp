#include "attributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// The names of the extended attributes that fd holds; a file system without them holds
// none. False with errno set when they cannot be listed.
bool ListAttributes(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        if (size == 0)
            return true;
        buffer.resize(std::size_t(size));
        const ssize_t got = ::flistxattr(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return false;
        }
        for (std::size_t start = 0; start < std::size_t(got);) {
            const char* name = buffer.data() + start;
            const std::size_t length = ::strnlen(name, std::size_t(got) - start);
            if (length > 0)
                names.emplace_back(name, length);
            start += length + 1;
        }
        return true;
    }
}

// One attribute's value; false with errno set (ENODATA: fd has none of that name).
bool GetAttribute(int fd, const char* name, std::string& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(std::size_t(size));
        const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name, value.data(), value.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return false;
        }
        value.resize(std::size_t(got));
        return true;
    }
}

// The file-mode creation mask, read without changing it where /proc tells it.
mode_t CurrentUmask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The entries of a POSIX ACL as the kernel stores it in an attribute: a 4-byte version,
// then 8 bytes an entry (tag, permissions, id), little-endian.
constexpr std::size_t AclHeader = 4;
constexpr std::size_t AclEntry = 8;
constexpr std::uint16_t AclUserObj = 0x01;
constexpr std::uint16_t AclGroupObj = 0x04;
constexpr std::uint16_t AclMask = 0x10;
constexpr std::uint16_t AclOther = 0x20;

std::uint16_t Get16(const std::string& bytes, std::size_t at)
{
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// A default ACL as the access ACL of a new file made with mode, as the kernel masks it.
bool MaskedAcl(std::string acl, mode_t mode, std::string& access)
{
    if (acl.size() < AclHeader || (acl.size() - AclHeader) % AclEntry != 0)
        return false;
    bool hasMask = false;
    for (std::size_t at = AclHeader; at < acl.size(); at += AclEntry)
        hasMask = hasMask || Get16(acl, at) == AclMask;
    for (std::size_t at = AclHeader; at < acl.size(); at += AclEntry) {
        const std::uint16_t tag = Get16(acl, at);
        const std::uint16_t perm = Get16(acl, at + 2);
        std::uint16_t allowed = 7;
        if (tag == AclUserObj)
            allowed = (mode >> 6) & 7;
        else if (tag == AclMask || (tag == AclGroupObj && !hasMask))
            allowed = (mode >> 3) & 7;
        else if (tag == AclOther)
            allowed = mode & 7;
        Put16(acl, at + 2, std::uint16_t(perm & allowed));
    }
    access = std::move(acl);
    return true;
}

} // namespace

bool CopyAttributes(int from, int to)
{
    std::vector<std::string> wanted;
    std::vector<std::string> held;
    if (!ListAttributes(from, wanted) || !ListAttributes(to, held))
        return false;
    for (const std::string& name : held)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0
            && errno != ENODATA)
            return false;
    for (const std::string& name : wanted) {
        std::string value;
        if (!GetAttribute(from, name.c_str(), value)) {
            if (errno == ENODATA)
                continue;
            return false;
        }
        std::string current;
        if (GetAttribute(to, name.c_str(), current) && current == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

bool GiveNewFileMode(int dirFd, int fd)
{
    constexpr mode_t NewFile = 0666;
    std::string acl;
    bool inherits = false;
    const int folder = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        inherits = GetAttribute(folder, "system.posix_acl_default", acl) && !acl.empty();
        ::close(folder);
    }
    std::string access;
    if (!inherits || !MaskedAcl(acl, NewFile, access))
        return ::fchmod(fd, NewFile & ~CurrentUmask()) == 0;
    // Setting the access ACL sets the mode's bits from it too.
    return ::fsetxattr(fd, "system.posix_acl_access", access.data(), access.size(), 0) == 0;
}

} // namespace files
