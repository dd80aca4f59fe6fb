#pragma once
// The knowledge-base file: one 96-byte record per fact, in the order of Facts, the
// record of a derived fact carrying its rule; no header. Integers are little-endian
// whatever the machine, so records are built and taken apart byte by byte.

#include "variables.h"

#include "files/typedfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kb {

inline constexpr std::size_t KbRecordSize = 96;
using TKbBytes = std::array<std::uint8_t, KbRecordSize>;

// One record: the fact, then its rule without the Id (Count 0 for a simple fact).
struct TKbRecord {
    std::int32_t Id = 0;
    TName Name;
    std::int32_t Count = 0;
    TTable<std::int32_t, TRule::MaxParts> Parts;
    std::uint8_t IsGoal = 0;

    // Only a Count above 1 makes a derived fact; 1, 0 and negative counts are simple.
    bool IsDerived() const { return Count > 1; }
};

TKbBytes EncodeRecord(const TKbRecord& record);
// A length byte above 40 counts as 40; bytes past the name and past Parts[Count] are ignored.
TKbRecord DecodeRecord(const TKbBytes& bytes);

// ".dat" appended unless the name already ends in it, in any letter case.
std::string WithDatExtension(const std::string& name);

// Records in: read, checked against the store's capacities, installed.

// The records of a file in file order, as far as they could be read.
struct TBaseRead {
    std::vector<TKbRecord> Records;
    // The first read error, which ended the reading (a last record cut short: "Read
    // beyond end of file"); the records before it are in Records.
    std::optional<files::EInOutError> Error;
    // The file goes on past limit records, and only the first limit were read.
    bool TooLong = false;
};

// Reads the records of path, at most limit of them. Raises files::EInOutError when the
// file cannot be opened.
TBaseRead ReadBaseRecords(const std::string& path, std::size_t limit);

// A record that takes the store past one of its capacities.
struct TOverflow {
    enum TKind {
        TooManyFacts, // a record past the MaxFacts-th
        TooManyParts, // a Count above TRule::MaxParts
        TooManyRules, // a derived fact past the MaxRules-th
    } Kind;
    std::size_t Record; // its position in the records, from 0
};

enum class TOverflowScan { First, Every };

// The records that the store cannot hold: every record past MaxFacts first, then record
// by record a Count above TRule::MaxParts and a derived fact past MaxRules; with
// TOverflowScan::First only the first of them. Each caller words its own message.
std::vector<TOverflow> StoreOverflows(const std::vector<TKbRecord>& records, TOverflowScan scan);

// Facts, Rules and RuleFact as the records give them: a fact for each record and a rule
// for each derived one, in file order. The records must not overflow the store.
void InstallBase(const std::vector<TKbRecord>& records);

// Records out: the store's records and their writing.

// A record for each fact in the order of Facts, with the fact's own rule when it has one.
std::vector<TKbRecord> StoreRecords();

// Writes the records to path. Raises files::EInOutError on failure; the file that was
// there stays as it was (should a rewrite in place fail to put its bytes back, the error
// names the backup that holds them).
void WriteBaseRecords(const std::string& path, const std::vector<TKbRecord>& records);

// Writes Facts and Rules to path: WriteBaseRecords of StoreRecords.
void SaveBaseFile(const std::string& path);

// A file that the store cannot hold. what() is the message for the user, in UTF-8.
class EBaseTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a load put into the tables, for a window that lists them.
struct TLoadReport {
    // False while the tables still hold the previous base (the file could not be
    // opened, or was refused); true once they hold what was read, a failed read too.
    bool Replaced = false;
};

// Reads path and installs its records, and tells report when one is given.
// - The file cannot be opened: files::EInOutError, the tables unchanged.
// - More than MaxFacts records, more than MaxRules derived ones or a Count above
//   TRule::MaxParts: EBaseTooLarge, the tables unchanged.
// - A read fails part way (a last record cut short: "Read beyond end of file"): the
//   records read before it are installed, then files::EInOutError is raised.
void LoadBaseFile(const std::string& path, TLoadReport* report = nullptr);

// What LoadBaseFile does once the file is read: refuses the records or installs them,
// then raises the read's error if it had one.
void LoadBaseRecords(const TBaseRead& read, TLoadReport* report = nullptr);

} // namespace kb
