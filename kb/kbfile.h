#pragma once
// The knowledge-base file: one 96-byte record per fact, in the order of Facts, the
// record of a derived fact carrying its rule; no header. Integers are little-endian
// whatever the machine, so records are built and taken apart byte by byte.

#include "variables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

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

// The record of Facts[i], with the fact's own rule when it has one.
TKbRecord RecordOfFact(int i);

// ".dat" appended unless the name already ends in it, in any letter case.
std::string WithDatExtension(const std::string& name);

// Writes Facts and Rules to path. Raises files::EInOutError on failure; the file that
// was there stays as it was (should a rewrite in place fail to put its bytes back, the
// error names the backup that holds them).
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

// Reads path into Facts, Rules and RuleFact (the record that gave each rule), and into
// report when one is given.
// - The file cannot be opened: files::EInOutError, the tables unchanged.
// - More than MaxFacts records, more than MaxRules derived ones or a Count above
//   TRule::MaxParts: EBaseTooLarge, the tables unchanged.
// - A read fails part way (a last record cut short: "Read beyond end of file"): the
//   records read before it are loaded, then files::EInOutError is raised.
void LoadBaseFile(const std::string& path, TLoadReport* report = nullptr);

} // namespace kb
