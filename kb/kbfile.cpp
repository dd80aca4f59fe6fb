#include "kbfile.h"

#include "cp1251.h"
#include "files/typedfile.h"

#include <algorithm>
#include <optional>

namespace kb {

namespace {

// Byte offsets of the fields in a record; the bytes in between are zero padding.
constexpr std::size_t AtId = 0;
constexpr std::size_t AtNameLength = 4;
constexpr std::size_t AtNameChars = 5;
constexpr std::size_t AtCount = 48;
constexpr std::size_t AtParts = 52;
constexpr std::size_t AtIsGoal = 92;

void PutInt32(TKbBytes& bytes, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

std::int32_t GetInt32(const TKbBytes& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k)
        bits |= std::uint32_t(bytes[at + k]) << (8 * k);
    return static_cast<std::int32_t>(bits);
}

} // namespace

TKbBytes EncodeRecord(const TKbRecord& record)
{
    TKbBytes bytes{};
    PutInt32(bytes, AtId, record.Id);
    const std::uint8_t length = std::min<std::uint8_t>(record.Name.Length, TName::MaxLength);
    bytes[AtNameLength] = length;
    std::copy_n(record.Name.Chars.begin(), length, bytes.begin() + AtNameChars);
    PutInt32(bytes, AtCount, record.Count);
    for (int m = 1; m <= PartsInUse(record.Count); ++m)
        PutInt32(bytes, AtParts + 4 * std::size_t(m - 1), record.Parts[m]);
    bytes[AtIsGoal] = record.IsGoal;
    return bytes;
}

TKbRecord DecodeRecord(const TKbBytes& bytes)
{
    TKbRecord record;
    record.Id = GetInt32(bytes, AtId);
    record.Name.Length = std::min<std::uint8_t>(bytes[AtNameLength], TName::MaxLength);
    std::copy_n(bytes.begin() + AtNameChars, record.Name.Length, record.Name.Chars.begin());
    record.Count = GetInt32(bytes, AtCount);
    for (int m = 1; m <= PartsInUse(record.Count); ++m)
        record.Parts[m] = GetInt32(bytes, AtParts + 4 * std::size_t(m - 1));
    record.IsGoal = bytes[AtIsGoal];
    return record;
}

TKbRecord RecordOfFact(int i)
{
    TKbRecord record;
    record.Id = Facts[i].Id;
    record.Name = Facts[i].Name;
    for (int r = 1; r <= RuleCount; ++r) {
        if (FactOfRule(r) != i)
            continue;
        record.Count = Rules[r].Count;
        record.IsGoal = Rules[r].IsGoal;
        for (int m = 1; m <= PartsInUse(record.Count); ++m)
            record.Parts[m] = Rules[r].Parts[m];
        break;
    }
    return record;
}

std::string WithDatExtension(const std::string& name)
{
    static constexpr std::string_view Ext = ".dat";
    const bool hasExt = name.size() >= Ext.size()
        && std::equal(Ext.begin(), Ext.end(), name.end() - Ext.size(), [](char e, char c) {
               return e == (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
           });
    return hasExt ? name : name + std::string(Ext);
}

void SaveBaseFile(const std::string& path)
{
    files::TRecordFile file(KbRecordSize);
    file.Rewrite(path);
    for (int i = 1; i <= FactCount; ++i) {
        const TKbBytes bytes = EncodeRecord(RecordOfFact(i));
        file.Write(bytes.data());
    }
    file.Close();
}

void LoadBaseFile(const std::string& path, TLoadReport* report)
{
    files::TRecordFile file(KbRecordSize);
    file.Reset(path);

    // Every record is read before the tables change, so a file that does not fit is
    // refused whole.
    std::array<TKbRecord, MaxFacts> staged;
    int count = 0;
    std::optional<files::EInOutError> fault;
    try {
        while (!file.Eof()) {
            TKbBytes bytes;
            file.Read(bytes.data());
            if (count == MaxFacts)
                throw EBaseTooLarge("База не загружена: в файле больше " + std::to_string(MaxFacts)
                    + " фактов!");
            staged[std::size_t(count++)] = DecodeRecord(bytes);
        }
        file.Close();
    } catch (const files::EInOutError& error) {
        fault = error;
    }

    int derived = 0;
    for (int k = 0; k < count; ++k) {
        const TKbRecord& record = staged[std::size_t(k)];
        if (!record.IsDerived())
            continue;
        if (record.Count > TRule::MaxParts)
            throw EBaseTooLarge("База не загружена: у факта «" + NameToUtf8(record.Name) + "» больше "
                + std::to_string(TRule::MaxParts) + " составляющих фактов!");
        if (++derived > MaxRules)
            throw EBaseTooLarge("База не загружена: в файле больше " + std::to_string(MaxRules)
                + " порождаемых фактов!");
    }

    RuleCount = 0;
    FactCount = 0;
    if (report)
        report->Replaced = true;
    for (int k = 0; k < count; ++k) {
        const TKbRecord& record = staged[std::size_t(k)];
        ++FactCount;
        Facts[FactCount].Id = record.Id;
        Facts[FactCount].Name = record.Name;
        if (!record.IsDerived())
            continue;
        ++RuleCount;
        TRule& rule = Rules[RuleCount];
        rule.Id = record.Id;
        rule.IsGoal = record.IsGoal;
        rule.Count = record.Count;
        for (int m = 1; m <= record.Count; ++m)
            rule.Parts[m] = record.Parts[m];
        RuleFact[RuleCount] = FactCount;
    }
    if (fault)
        throw *fault;
}

} // namespace kb
