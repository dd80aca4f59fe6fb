/*
 * Moves the knowledge base between the tables and a file of fixed-size records, one record per
 * fact with its rule folded in. Loading reads and decodes the records, checks them against the
 * capacities of the store and only then replaces the tables; saving gathers records from the
 * tables, encodes them and writes them out. Records keep the Count they were read with, even one
 * too large, because the capacity check depends on seeing it.
 */
#include "kbfile.h"

#include "cp1251.h"
#include "facttitle.h"
#include "files/typedfile.h"

#include <algorithm>
#include <cassert>

namespace kb {

namespace {

// Byte offsets of the fields in a record; the bytes in between are zero padding.
constexpr std::size_t AtId = 0;
constexpr std::size_t AtNameLength = 4;
// Up to 40 name bytes fill 5 to 44, leaving 45 to 47 as padding before the count.
constexpr std::size_t AtNameChars = 5;
constexpr std::size_t AtCount = 48;
// Ten parts of 4 bytes fill 52 to 91, right up to AtIsGoal.
constexpr std::size_t AtParts = 52;
constexpr std::size_t AtIsGoal = 92;

// Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0. Shifting the
// unsigned value keeps negative numbers well defined.
void PutInt32(TKbBytes& bytes, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

std::int32_t GetInt32(const TKbBytes& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    // Widened to unsigned before the shift; a plain byte would become an int, and the top byte
    // could run into its sign bit.
    for (std::size_t k = 0; k < 4; ++k)
        bits |= std::uint32_t(bytes[at + k]) << (8 * k);
    return static_cast<std::int32_t>(bits);
}

// The window's refusal of a file that the store cannot hold.
std::string RefusalText(const std::vector<TKbRecord>& records, const TOverflow& overflow)
{
    switch (overflow.Kind) {
    case TOverflow::TooManyFacts:
        return "База не загружена: в файле больше " + std::to_string(MaxFacts) + " фактов!";
    case TOverflow::TooManyParts:
        return "База не загружена: у факта " + FactTitle(NameToUtf8(records[overflow.Record].Name)) + " больше "
            + std::to_string(TRule::MaxParts) + " составляющих фактов!";
    case TOverflow::TooManyRules:
        break;
    }
    return "База не загружена: в файле больше " + std::to_string(MaxRules) + " порождаемых фактов!";
}

} // namespace

TKbBytes EncodeRecord(const TKbRecord& record)
{
    // Zeroed at the start, so padding, unused name bytes and unused parts are written as zeros.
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
    // The length byte comes from the file and is clamped, or the copy below could run past Chars.
    record.Name.Length = std::min<std::uint8_t>(bytes[AtNameLength], TName::MaxLength);
    std::copy_n(bytes.begin() + AtNameChars, record.Name.Length, record.Name.Chars.begin());
    // Kept as read, while the loop takes only the parts in use; StoreOverflows can then still
    // report a Count above MaxParts.
    record.Count = GetInt32(bytes, AtCount);
    for (int m = 1; m <= PartsInUse(record.Count); ++m)
        record.Parts[m] = GetInt32(bytes, AtParts + 4 * std::size_t(m - 1));
    record.IsGoal = bytes[AtIsGoal];
    return record;
}

std::string WithDatExtension(const std::string& name)
{
    static constexpr std::string_view Ext = ".dat";
    // The size test must come first, as a shorter name would put the start of the comparison
    // before its beginning. Capital letters match too: BASE.DAT stays as it is, while base becomes
    // base.dat.
    const bool hasExt = name.size() >= Ext.size()
        && std::equal(Ext.begin(), Ext.end(), name.end() - Ext.size(), [](char e, char c) {
               return e == (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
           });
    return hasExt ? name : name + std::string(Ext);
}

TBaseRead ReadBaseRecords(const std::string& path, std::size_t limit)
{
    TBaseRead read;
    files::TRecordFile file(KbRecordSize);
    // Outside the try, so a failure to open reaches the caller as an exception; a failure while
    // reading is returned in Error together with the records read before it.
    file.Reset(path);
    try {
        while (!file.Eof()) {
            // Tested only when another record follows, so a file of exactly limit records is not
            // TooLong.
            if (read.Records.size() == limit) {
                read.TooLong = true;
                break;
            }
            TKbBytes bytes;
            file.Read(bytes.data());
            read.Records.push_back(DecodeRecord(bytes));
        }
        file.Close();
    } catch (const files::EInOutError& error) {
        read.Error = error;
    }
    return read;
}

std::vector<TOverflow> StoreOverflows(const std::vector<TKbRecord>& records, TOverflowScan scan)
{
    std::vector<TOverflow> overflows;
    const auto add = [&](TOverflow::TKind kind, std::size_t k) {
        overflows.push_back({kind, k});
        // True tells the caller to stop at this first overflow; in a full scan it is false and the
        // search goes on.
        return scan == TOverflowScan::First;
    };
    for (std::size_t k = MaxFacts; k < records.size(); ++k)
        if (add(TOverflow::TooManyFacts, k))
            return overflows;
    int derived = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!records[k].IsDerived())
            continue;
        // In a full scan a record can be reported here and again below for its rule.
        if (records[k].Count > TRule::MaxParts && add(TOverflow::TooManyParts, k))
            return overflows;
        if (++derived > MaxRules && add(TOverflow::TooManyRules, k))
            return overflows;
    }
    return overflows;
}

void InstallBase(const std::vector<TKbRecord>& records)
{
    // The loops below do not check capacities and copy record.Count parts unclamped, so the caller
    // must have checked the records first, as LoadBaseRecords does.
    assert(StoreOverflows(records, TOverflowScan::First).empty());
    RuleCount = 0;
    FactCount = 0;
    for (const TKbRecord& record : records) {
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
}

std::vector<TKbRecord> StoreRecords()
{
    std::vector<TKbRecord> records(std::size_t(std::max(FactCount, 0)));
    std::vector<bool> ruled(records.size());
    for (int i = 1; i <= FactCount; ++i) {
        records[std::size_t(i - 1)].Id = Facts[i].Id;
        records[std::size_t(i - 1)].Name = Facts[i].Name;
    }
    // A fact takes its first rule.
    for (int r = 1; r <= RuleCount; ++r) {
        // A rule with fact index 0 gives -1, which turns into a huge unsigned value and is skipped
        // by the bounds test below.
        const std::size_t k = std::size_t(FactOfRule(r) - 1);
        if (k >= records.size() || ruled[k])
            continue;
        ruled[k] = true;
        TKbRecord& record = records[k];
        record.Count = Rules[r].Count;
        record.IsGoal = Rules[r].IsGoal;
        for (int m = 1; m <= PartsInUse(record.Count); ++m)
            record.Parts[m] = Rules[r].Parts[m];
    }
    return records;
}

void WriteBaseRecords(const std::string& path, const std::vector<TKbRecord>& records)
{
    files::TRecordFile file(KbRecordSize);
    file.Rewrite(path);
    for (const TKbRecord& record : records) {
        const TKbBytes bytes = EncodeRecord(record);
        file.Write(bytes.data());
    }
    file.Close();
}

void SaveBaseFile(const std::string& path)
{
    // The records are gathered before the call, thus before the file is opened for rewriting.
    WriteBaseRecords(path, StoreRecords());
}

void LoadBaseFile(const std::string& path, TLoadReport* report)
{
    // One record more than the store holds, so that a file that does not fit is refused.
    LoadBaseRecords(ReadBaseRecords(path, MaxFacts + 1), report);
}

void LoadBaseRecords(const TBaseRead& read, TLoadReport* report)
{
    // Checked before the tables are touched, so a refused base leaves the current one in place.
    const std::vector<TOverflow> overflows = StoreOverflows(read.Records, TOverflowScan::First);
    if (!overflows.empty())
        throw EBaseTooLarge(RefusalText(read.Records, overflows.front()));
    InstallBase(read.Records);
    if (report)
        report->Replaced = true;
    // Thrown last on purpose: if reading failed after five good records, those five are already
    // installed and Replaced is set, so a caller that catches the error can tell that the old base
    // is gone.
    if (read.Error)
        throw *read.Error;
}

} // namespace kb
