/*
 * Goes over the records of a knowledge base and collects warnings about content that is accepted
 * but can mislead. The constructor of TWarner indexes the records once, and the separate checks
 * then read those indexes and append to one shared list, so no check depends on another having
 * run. RecordWarnings runs the checks one after another, which fixes the order of the kinds in the
 * result, and hands the list over. ReadsAs gives the folded form of a name by which look-alikes
 * are grouped; names are handled as Windows-1251 bytes throughout.
 */
#include "warnings.h"
#include "messages.h"

#include "kb/kbtext.h"

#include <algorithm>
#include <map>
#include <set>

namespace kbtool {

namespace {

using kb::TKbRecord;

// Parts is read from index 1 to Count inclusive, so a Count of zero or less gives an empty list.
// The file's order and any repeats are kept, and callers rely on both.
std::vector<std::int32_t> PartsOf(const TKbRecord& record)
{
    std::vector<std::int32_t> parts;
    for (int m = 1; m <= record.Count; ++m)
        parts.push_back(record.Parts[m]);
    return parts;
}

bool IsLatin(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// А to я, Ё and ё in Windows-1251.
bool IsCyrillic(unsigned char byte)
{
    // The letters А to я fill 0xC0 to 0xFF without a gap, so one comparison covers them; Ё (0xA8)
    // and ё (0xB8) lie outside that range.
    return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

class TWarner {
public:
    // Only pointers to the records are kept, so the vector passed in must outlive the warner and
    // must not be resized meanwhile.
    explicit TWarner(const std::vector<TKbRecord>& records)
    {
        // The first record of each Id stands for it, as the load's look-ups take it;
        // a second one is check's duplicate-id.
        std::set<std::int32_t> seen;
        for (const TKbRecord& record : records)
            if (seen.insert(record.Id).second)
                Records.push_back(&record);
        // This second pass goes over the records kept above, so the constituents of a dropped
        // duplicate do not count as uses. A rule that lists its own Id does not count as its own
        // user either, or it could never be found unused.
        for (const TKbRecord* record : Records)
            if (LoadsAsRule(*record)) {
                RuleOf[record->Id] = record;
                for (const std::int32_t part : PartsOf(*record))
                    if (part != record->Id)
                        UsedBy[part].insert(record->Id);
            }
    }

    std::vector<TProblem> Warnings;

    void Warn(std::string kind, std::vector<std::int32_t> ids, std::string meaning, std::string text)
    {
        Warnings.push_back({std::move(kind), std::move(ids), std::move(meaning), std::move(text), TLevel::Warning, {}});
    }

    // One warning for the group: its titles, then the detail in parentheses when there is one.
    void WarnOfGroup(std::string kind, const std::vector<const TKbRecord*>& group, std::string meaning,
        const std::string& detail = {})
    {
        std::vector<std::int32_t> ids;
        std::string titles;
        for (const TKbRecord* record : group) {
            ids.push_back(record->Id);
            titles += (titles.empty() ? "" : ", ") + Title(*record);
        }
        Warn(std::move(kind), ids, std::move(meaning), detail.empty() ? titles : titles + " (" + detail + ")");
    }

    // A record is taken as used as soon as one other rule lists it. A network (IsGoal of 1) that
    // nothing uses is normal and gets no warning.
    void Unused()
    {
        for (const TKbRecord* record : Records) {
            if (UsedBy.count(record->Id) != 0)
                continue;
            if (record->Count <= 0 && record->IsGoal == 0)
                Warn("unused-component", {record->Id},
                    Say("a component that no rule uses: no consultation makes anything of it"), Title(*record));
            else if (LoadsAsRule(*record) && record->IsGoal != 1)
                Warn("unused-assembly", {record->Id},
                    Say("an assembly that no rule uses, and not a network: only a consultation that chooses it as "
                        "the goal answers with it"),
                    Title(*record));
        }
    }

    // Groups the rules by their sorted constituents, so 3, 1, 3 and 1, 3, 3 fall together, while
    // 1, 3 stays apart because repeats count.
    void SameConstituents()
    {
        // The map iterates by key, so the keys are also listed here as they first appear, to
        // report the groups in file order.
        std::vector<std::vector<std::int32_t>> order;
        std::map<std::vector<std::int32_t>, std::vector<const TKbRecord*>> byParts;
        for (const TKbRecord* record : Records) {
            if (!LoadsAsRule(*record))
                continue;
            std::vector<std::int32_t> parts = PartsOf(*record);
            std::sort(parts.begin(), parts.end());
            auto& same = byParts[parts];
            if (same.empty())
                order.push_back(parts);
            same.push_back(record);
        }
        for (const std::vector<std::int32_t>& parts : order) {
            const auto& same = byParts[parts];
            if (same.size() < 2)
                continue;
            std::string titles;
            for (const std::int32_t part : parts)
                titles += (titles.empty() ? "" : ", ") + TitleOf(part);
            WarnOfGroup("same-constituents", same,
                Say("derived facts of the same constituents: a choice that gives one gives the others, and no answer "
                    "tells them apart"),
                titles);
        }
    }

    void NetworksInNetworks()
    {
        for (const TKbRecord* record : Records) {
            if (!LoadsAsRule(*record) || record->IsGoal != 1)
                continue;
            std::set<std::int32_t> reported;
            for (const std::int32_t part : PartsOf(*record)) {
                const auto inner = RuleOf.find(part);
                // The test for a missing rule must come before inner is dereferenced. The insert
                // comes last, so a part enters the set only when it is about to be reported, and
                // an inner network listed twice gives one warning.
                if (part == record->Id || inner == RuleOf.end() || inner->second->IsGoal != 1
                    || !reported.insert(part).second)
                    continue;
                Warn("network-in-network", {record->Id, part},
                    Say("a network among the constituents of a network: forward chaining stops at the inner one "
                        "first, so an assembly was probably meant"),
                    Say("{1} has {2} among its constituents", {Title(*record), Title(*inner->second)}));
            }
        }
    }

    void RepeatedConstituents()
    {
        for (const TKbRecord* record : Records) {
            if (!LoadsAsRule(*record))
                continue;
            const std::vector<std::int32_t> parts = PartsOf(*record);
            // The rule's own Id comes first, so more than one entry at the end means that a repeat
            // was found.
            std::vector<std::int32_t> ids{record->Id};
            std::string repeats;
            for (std::size_t m = 0; m < parts.size(); ++m) {
                const auto times = std::count(parts.begin(), parts.end(), parts[m]);
                // Reports a repeated part only at its first position. With parts 5, 7, 5, the
                // first 5 is counted twice and reported, 7 occurs once, and the last 5 is skipped
                // because it is already found before m.
                if (times < 2 || std::find(parts.begin(), parts.begin() + m, parts[m]) != parts.begin() + m)
                    continue;
                ids.push_back(parts[m]);
                repeats += (repeats.empty() ? "" : ", ")
                    + SayN("{1} {2} time", "{1} {2} times", (unsigned long)(times), {TitleOf(parts[m]), std::to_string(times)});
            }
            if (ids.size() > 1)
                Warn("repeated-constituent", ids,
                    Say("a constituent repeated in a rule: finding a network from components needs it once, the "
                        "hypothesis check as often as the rule has it"),
                    Say("{1} has {2}", {Title(*record), repeats}));
        }
    }

    // Names with the same reading form a group, and one warning covers the whole group, including
    // any members whose names are equal byte for byte.
    void LookAlikeNames()
    {
        std::vector<std::string> order;
        std::map<std::string, std::vector<const TKbRecord*>> byReading;
        for (const TKbRecord* record : Records) {
            const std::string reading = ReadsAs(record->Name.View());
            auto& same = byReading[reading];
            if (same.empty())
                order.push_back(reading);
            same.push_back(record);
        }
        for (const std::string& reading : order) {
            const auto& same = byReading[reading];
            // Names equal byte for byte are check's duplicate-name.
            const bool alike = std::any_of(same.begin(), same.end(),
                [&](const TKbRecord* record) { return record->Name.View() != same.front()->Name.View(); });
            if (!alike)
                continue;
            WarnOfGroup("look-alike-names", same,
                Say("names that read alike: they differ only in case, ё and е, blanks, or Latin letters that look "
                    "like Cyrillic ones"));
        }
    }

    // Looks for a word, meaning an unbroken run of letters, that has both alphabets in it. Digits,
    // blanks and punctuation end a word, so a Latin word beside a Cyrillic one is not reported.
    void MixedAlphabets()
    {
        for (const TKbRecord* record : Records) {
            const std::string_view name = record->Name.View();
            for (std::size_t from = 0; from < name.size();) {
                std::size_t to = from;
                bool latin = false;
                bool cyrillic = false;
                for (; to < name.size(); ++to) {
                    const auto byte = static_cast<unsigned char>(name[to]);
                    if (!IsLatin(byte) && !IsCyrillic(byte))
                        break;
                    (IsLatin(byte) ? latin : cyrillic) = true;
                }
                if (latin && cyrillic) {
                    Warn("mixed-alphabets", {record->Id}, Say("a word of Latin and Cyrillic letters"),
                        Say("{1}: «{2}»",
                            {Title(*record), kb::EscapedName(TName::FromBytes(name.substr(from, to - from)))}));
                    // One warning per record is enough: the first mixed word is shown and the rest
                    // of the name is not scanned.
                    break;
                }
                // Steps over the byte that ended the word. If the word ran to the end of the name,
                // from passes the size and the loop stops.
                from = to + 1;
            }
        }
    }

private:
    // Searches the kept records one by one. A constituent may name an Id that no record has, and
    // the number then stands in for the title.
    std::string TitleOf(std::int32_t id) const
    {
        for (const TKbRecord* record : Records)
            if (record->Id == id)
                return Title(*record);
        return "Id " + std::to_string(id);
    }

    std::vector<const TKbRecord*> Records;
    std::map<std::int32_t, const TKbRecord*> RuleOf;
    // For each constituent, the Ids of the other rules that list it; a missing key means that
    // nothing uses it.
    std::map<std::int32_t, std::set<std::int32_t>> UsedBy;
};

} // namespace

// The order of the steps matters: case is folded first, because the table has only lower-case
// Latin letters. Latin "COM" becomes "com" and then 0xF1 0xEE 0xEC, the same bytes that Cyrillic
// "СОМ" gets from case folding alone.
std::string ReadsAs(std::string_view name)
{
    // Lower-case Latin letters as the Cyrillic ones they look like, in either case.
    static constexpr std::pair<char, unsigned char> LookAlike[] = {{'a', 0xE0}, {'b', 0xE2}, {'c', 0xF1},
        {'e', 0xE5}, {'h', 0xED}, {'k', 0xEA}, {'m', 0xEC}, {'o', 0xEE}, {'p', 0xF0}, {'t', 0xF2}, {'x', 0xF5},
        {'y', 0xF3}};
    std::string reading;
    for (const char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t' || byte == 0xA0) {
            // A blank is added only after a non-blank, which drops leading ones and shortens a run
            // to one. At most one can then be left at the end, so a single pop_back below is
            // enough.
            if (!reading.empty() && reading.back() != ' ')
                reading += ' ';
            continue;
        }
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        else if (byte >= 0xC0 && byte <= 0xDF)
            byte = static_cast<unsigned char>(byte + 0x20);
        // Ё is outside the range folded above, so both of its cases are turned into е here.
        if (byte == 0xA8 || byte == 0xB8) // Ё, ё
            byte = 0xE5;
        for (const auto& [latin, cyrillic] : LookAlike)
            if (byte == static_cast<unsigned char>(latin))
                byte = cyrillic;
        reading += static_cast<char>(byte);
    }
    if (!reading.empty() && reading.back() == ' ')
        reading.pop_back();
    return reading;
}

std::vector<TProblem> RecordWarnings(const std::vector<TKbRecord>& records)
{
    TWarner warner(records);
    warner.Unused();
    warner.SameConstituents();
    warner.NetworksInNetworks();
    warner.RepeatedConstituents();
    warner.LookAlikeNames();
    warner.MixedAlphabets();
    // Warnings is a member and not a local variable, so without the move the return would copy the
    // list.
    return std::move(warner.Warnings);
}

} // namespace kbtool
