#pragma once
// Records for the tests of the text form and of quorvel-kb: one of every odd thing that
// a knowledge-base file saved by the program can hold.

#include "kb/cp1251.h"
#include "kb/kbfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace oddbase {

using kb::TKbRecord;

// A record whose name is given in Windows-1251 bytes.
inline TKbRecord RawRecord(std::int32_t id, std::string_view nameBytes, std::vector<std::int32_t> parts = {},
    std::uint8_t isGoal = 0)
{
    TKbRecord record;
    record.Id = id;
    record.Name = TName::FromBytes(nameBytes);
    record.Count = static_cast<std::int32_t>(parts.size());
    for (int m = 1; m <= record.Count; ++m)
        record.Parts[m] = parts[std::size_t(m - 1)];
    record.IsGoal = isGoal;
    return record;
}

// A record whose name is given in UTF-8.
inline TKbRecord Record(std::int32_t id, std::string_view utf8Name, std::vector<std::int32_t> parts = {},
    std::uint8_t isGoal = 0)
{
    std::string bytes;
    EXPECT_TRUE(kb::Utf8ToCp1251(utf8Name, bytes)) << "not a Windows-1251 name";
    return RawRecord(id, bytes, std::move(parts), isGoal);
}

// A record with no constituents whose Count is set as given, e.g. a negative one.
inline TKbRecord Counted(TKbRecord record, std::int32_t count)
{
    record.Count = count;
    return record;
}

inline std::string Bytes(const std::vector<TKbRecord>& records)
{
    std::string bytes;
    for (const TKbRecord& record : records) {
        const kb::TKbBytes encoded = kb::EncodeRecord(record);
        bytes.append(encoded.begin(), encoded.end());
    }
    return bytes;
}

// Every odd thing that a saved file can hold.
inline std::vector<TKbRecord> OddBase()
{
    std::vector<TKbRecord> records{
        Record(7, "Адаптер"),
        Record(3, "Кабель"),                               // Ids that do not rise
        Record(3, "Кабель 2"),                             // an Id twice
        Record(9, "Адаптер"),                              // a name twice
        Record(std::numeric_limits<std::int32_t>::min(), ""), // the smallest Id, an empty name
        Record(std::numeric_limits<std::int32_t>::max(), std::string(40, 'W')),
        RawRecord(0, std::string("\"\\ \0\n\r\t#=", 9)),    // what the text must escape or quote
        Record(20, "Сеть", {7, 99, 20}, 1),                // a constituent that is no fact, itself
        Record(21, "Ровно десять", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 0),
        Record(22, "Один остался", {7}, 1),                // Count 1 as a removal leaves it
        Record(23, "Ничего не осталось", {}, 1),           // Count 0, still IsGoal 1
        Record(24, "Странная", {3, 9}, 2),                 // IsGoal 2
        Record(25, "Пустая странная", {}, 255),
        Record(26, "Одна странная", {-5}, 200),
        Record(27, "Сборка", {3, 9}, 0),
        Counted(Record(28, "Счёт минус один"), -1),           // negative Counts load as simple facts
        Counted(Record(29, "Самый малый счёт", {}, 1), std::numeric_limits<std::int32_t>::min()),
        Counted(Record(30, "Счёт и байт", {}, 200), -7),
    };
    // Every byte value in some name, 40 to a name.
    for (int first = 0; first < 256; first += 40) {
        std::string name;
        for (int b = first; b < first + 40 && b < 256; ++b)
            name += static_cast<char>(b);
        records.push_back(RawRecord(100 + first, name));
    }
    return records;
}

} // namespace oddbase
