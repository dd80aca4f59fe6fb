// Any bytes as the text form of a base: a text is either refused with a line inside it,
// or read into records that fit the program's tables, whose text reads back to the same
// records and is then written again unchanged.
#include "kb/kbtext.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<kb::TKbBytes> Bytes(const std::vector<kb::TKbRecord>& records)
{
    std::vector<kb::TKbBytes> out;
    for (const kb::TKbRecord& record : records)
        out.push_back(kb::EncodeRecord(record));
    return out;
}

int Lines(std::string_view text)
{
    int lines = 1;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<kb::TKbRecord> records;
    kb::TTextError error;
    if (!kb::ParseBaseText(text, records, error)) {
        Require(error.Line >= 1 && error.Line <= Lines(text));
        Require(!error.Message.empty());
        return 0;
    }
    Require(records.size() <= 50);
    int derived = 0;
    for (const kb::TKbRecord& record : records) {
        Require(kb::RecordFitsText(record));
        Require(record.Name.Length <= 40);
        derived += record.IsDerived();
    }
    Require(derived <= 40);

    const std::string written = kb::FormatBaseText(records);
    std::vector<kb::TKbRecord> again;
    Require(kb::ParseBaseText(written, again, error));
    Require(Bytes(again) == Bytes(records));
    Require(kb::FormatBaseText(again) == written);
    return 0;
}
