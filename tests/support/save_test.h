#pragma once
// What the tests of the save share: records of one letter, a save and a load that give
// the error's text, the test hooks put back after each test, and files laid out to be
// saved one way or another.

#include "filetest.h"
#include "files/typedfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace savetests {

namespace fs = std::filesystem;
using files::EInOutError;
using files::TRecordFile;
using files::TSaveStep;

inline constexpr std::size_t RecordSize = 96;

// count records of one letter.
inline std::string Records(char letter, int count)
{
    return std::string(RecordSize * std::size_t(count), letter);
}

// The error text of saving bytes (whole records) to path, or "" when the save succeeded.
inline std::string Save(const std::string& path, const std::string& bytes)
{
    try {
        TRecordFile file(RecordSize);
        file.Rewrite(path);
        for (std::size_t at = 0; at < bytes.size(); at += RecordSize)
            file.Write(bytes.data() + at);
        file.Close();
    } catch (const EInOutError& error) {
        return error.what();
    }
    return "";
}

// What a load reads from path, or "!" and the error text.
inline std::string Load(const std::string& path)
{
    std::string bytes;
    try {
        TRecordFile file(RecordSize);
        file.Reset(path);
        std::array<char, RecordSize> record{};
        while (!file.Eof()) {
            file.Read(record.data());
            bytes.append(record.data(), RecordSize);
        }
        file.Close();
    } catch (const EInOutError& error) {
        return std::string("!") + error.what();
    }
    return bytes;
}

// The test hooks as a test left them are put back at its end.
class THooks {
public:
    THooks() = default;
    ~THooks()
    {
        files::savetest::OnStep = nullptr;
        files::savetest::LockWaitMs = 2000;
        files::savetest::ReaderWaitMs = 1000;
        files::savetest::NoTmpFile = false;
        Step = nullptr;
    }
    THooks(const THooks&) = delete;
    THooks& operator=(const THooks&) = delete;

    // Called at every step of every save while set.
    void OnStep(std::function<void(TSaveStep)> step)
    {
        Step = std::move(step);
        files::savetest::OnStep = [](TSaveStep s) {
            if (Step)
                Step(s);
        };
    }

    static inline std::function<void(TSaveStep)> Step;
};

inline std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline bool HasCommand(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The raw value of an extended attribute, or nullopt when the file has none of that name.
inline std::optional<std::string> Attribute(const std::string& path, const char* name)
{
    char value[4096];
    const ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, std::size_t(size));
}

// The file that a save to path writes, as link chasing finds it.
inline std::string TargetOf(const std::string& path)
{
    files::TTarget target = files::Chase(path);
    ::close(target.Dir);
    return target.Path;
}

inline struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

enum class TWay { TmpFile, NamedTemp, InPlace };

struct TWayCase {
    const char* Name;
    TWay Way;
};

inline const TWayCase Ways[] = {{"TmpFile", TWay::TmpFile}, {"NamedTemp", TWay::NamedTemp}, {"InPlace", TWay::InPlace}};

// Lays out base.dat in folder to be saved the given way; the names left beside it.
inline std::vector<std::string> LayOut(const std::string& folder, TWay way, const std::string& bytes)
{
    WriteBytes(folder + "/base.dat", bytes);
    files::savetest::NoTmpFile = way == TWay::NamedTemp;
    if (way == TWay::InPlace) {
        // A second name makes the save write in place.
        if (!fs::exists(folder + "/other.dat")) {
            EXPECT_EQ(::link((folder + "/base.dat").c_str(), (folder + "/other.dat").c_str()), 0);
        }
        return {"base.dat", "other.dat"};
    }
    return {"base.dat"};
}


// The step at which a saver in a child kills itself.
inline TSaveStep KillStep = TSaveStep::Locked;

// Saves bytes to path in a child that kills itself at step at; true when it died so.
inline bool SaveKilledAt(const std::string& path, const std::string& bytes, TSaveStep at)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        KillStep = at;
        files::savetest::OnStep = [](TSaveStep step) {
            if (step == KillStep)
                ::kill(::getpid(), SIGKILL);
        };
        Save(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace savetests

using namespace savetests;
