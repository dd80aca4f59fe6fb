#include "commands.h"
#include "messages.h"
#include "output.h"
#include "records.h"

#include "files/typedfile.h"

namespace kbtool {



// The base at path loaded into the store as the window loads it, from its records when
// they have been read; false with the error reported when it cannot be.
bool TryLoad(const std::string& path, const kb::TBaseRead* read)
{
    try {
        if (read)
            kb::LoadBaseRecords(*read);
        else
            LoadBase(path);
        return true;
    } catch (const std::runtime_error& failure) {
        Err(path + ": " + failure.what());
        return false;
    }
}

// The records of the file at path; false with the error reported when the file cannot
// be opened or goes on past any base.
bool ReadBase(const std::string& path, kb::TBaseRead& read)
{
    try {
        read = ReadRecords(path);
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
        return false;
    }
    if (read.TooLong) {
        Err(path + ": " + TooLongText());
        return false;
    }
    return true;
}

// The whole text file at path, at most MaxTextBytes of it; nothing with the error
// reported when it cannot be read or is longer.
std::optional<std::string> ReadTextFile(const std::string& path)
{
    try {
        bool tooLong = false;
        std::string text = ReadText(path, MaxTextBytes, tooLong);
        if (!tooLong)
            return text;
        Err(path + ": "
            + Say("longer than {1} MiB, far more than the text of any knowledge base; it is not read further",
                {std::to_string(MaxTextBytes >> 20)}));
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
    }
    return std::nullopt;
}

} // namespace kbtool
