// Any bytes as a knowledge-base file. The load must either refuse the file whole, or
// load exactly its complete records (and then report a record cut short), keeping the
// store within its tables: at most 50 facts, at most 40 rules of 2 to 10 constituents,
// the rules in the order of their facts. Every kind of consultation then runs on what
// was loaded, which must stay within the tables too.

#include "inference/chaining.h"
#include "inference/result.h"
#include "kb/kbfile.h"
#include "files/typedfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

constexpr std::size_t RecordSize = kb::KbRecordSize;

// The input lives in a memory file that the loader opens by name like any other.
const std::string& InputPath()
{
    static const std::string path = [] {
        const int fd = ::memfd_create("kbload", 0);
        CHECK(fd >= 0);
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void PutInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = std::atoi(InputPath().c_str() + std::strlen("/proc/self/fd/"));
    CHECK(::ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        CHECK(n > 0);
        done += std::size_t(n);
    }
}

// Read from the input by its layout, independently of the loader's decoding.
std::int32_t Int32At(const std::uint8_t* record, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k)
        bits |= std::uint32_t(record[at + k]) << (8 * k);
    return std::int32_t(bits);
}

// A base that a refused file must leave as it was.
void PutPreviousBase()
{
    std::vector<kb::TKbRecord> records(2);
    records[0].Id = 7;
    records[0].Name = TName::FromBytes("prev");
    records[1].Id = 8;
    records[1].Name = TName::FromBytes("ious");
    records[1].Count = 2;
    records[1].Parts[1] = 7;
    records[1].Parts[2] = 7;
    records[1].IsGoal = 1;
    kb::InstallBase(records);
}

bool IsPreviousBase()
{
    return FactCount == 2 && Facts[1].Id == 7 && Facts[1].Name.View() == "prev" && Facts[2].Id == 8
        && Facts[2].Name.View() == "ious" && RuleCount == 1 && Rules[1].Id == 8 && Rules[1].Count == 2
        && Rules[1].Parts[1] == 7 && Rules[1].Parts[2] == 7 && Rules[1].IsGoal == 1;
}

enum class TOutcome { Loaded, Refused, ReadBeyondEnd };

// What the loader promises for these bytes.
TOutcome Expected(const std::uint8_t* data, std::size_t size)
{
    const std::size_t records = size / RecordSize;
    if (records > std::size_t(MaxFacts))
        return TOutcome::Refused;
    int derived = 0;
    for (std::size_t r = 0; r < records; ++r) {
        const std::int32_t count = Int32At(data + r * RecordSize, 48);
        if (count > TRule::MaxParts)
            return TOutcome::Refused;
        derived += count > 1;
    }
    if (derived > MaxRules)
        return TOutcome::Refused;
    return size % RecordSize ? TOutcome::ReadBeyondEnd : TOutcome::Loaded;
}

void CheckTablesHoldTheRecords(const std::uint8_t* data, std::size_t size)
{
    CHECK(FactCount == int(size / RecordSize));
    int rule = 0;
    for (int i = 1; i <= FactCount; ++i) {
        const std::uint8_t* record = data + std::size_t(i - 1) * RecordSize;
        CHECK(Facts[i].Id == Int32At(record, 0));
        const std::size_t length = std::min<std::size_t>(record[4], TName::MaxLength);
        CHECK(Facts[i].Name.Length == length);
        CHECK(std::memcmp(Facts[i].Name.Chars.data(), record + 5, length) == 0);
        const std::int32_t count = Int32At(record, 48);
        if (count <= 1)
            continue;
        // The rules lie in the order of their facts.
        ++rule;
        CHECK(rule <= RuleCount);
        CHECK(Rules[rule].Id == Facts[i].Id);
        CHECK(Rules[rule].Count == count);
        for (int m = 1; m <= count; ++m)
            CHECK(Rules[rule].Parts[m] == Int32At(record, 52 + 4 * std::size_t(m - 1)));
        CHECK(Rules[rule].IsGoal == record[92]);
    }
    CHECK(rule == RuleCount);
}

void CheckInvariants()
{
    CHECK(FactCount >= 0 && FactCount <= MaxFacts);
    CHECK(RuleCount >= 0 && RuleCount <= MaxRules);
    for (int i = 1; i <= FactCount; ++i)
        CHECK(Facts[i].Name.Length <= TName::MaxLength);
    for (int k = 1; k <= RuleCount; ++k)
        CHECK(Rules[k].Count >= 2 && Rules[k].Count <= TRule::MaxParts);
}

// The record that a save would write for each fact reads back as the same fact.
void CheckSaveCodec()
{
    const std::vector<kb::TKbRecord> records = kb::StoreRecords();
    for (int i = 1; i <= FactCount; ++i) {
        const kb::TKbRecord& written = records[std::size_t(i - 1)];
        const kb::TKbRecord read = kb::DecodeRecord(kb::EncodeRecord(written));
        CHECK(read.Id == Facts[i].Id);
        CHECK(read.Name == Facts[i].Name);
        CHECK(read.Count == written.Count && read.IsGoal == written.IsGoal);
        for (int m = 1; m <= std::clamp(written.Count, 0, TRule::MaxParts); ++m)
            CHECK(read.Parts[m] == written.Parts[m]);
    }
}

void CheckWorkingStorage()
{
    CHECK(SelCount >= 0 && SelCount <= MaxSelected);
    CHECK(KnownCount >= 0 && KnownCount <= MaxKnown);
    CHECK(NeedCount >= 0 && NeedCount <= MaxNeeded);
    CHECK(Found == 0 || Found == 1);
}

// The loaded facts, up to 30, as the chosen components.
void ChooseFacts()
{
    SelCount = std::min(FactCount, MaxSelected);
    for (int j = 1; j <= SelCount; ++j)
        Selected[j] = Known[j] = Facts[j].Id;
    KnownCount = SelCount;
}

void Consult()
{
    ChooseFacts();
    GoalCount = 0;
    ForwardChain();
    CheckWorkingStorage();

    for (int k = 1; k <= RuleCount; ++k) {
        SelCount = KnownCount = 0;
        GoalCount = 1;
        Goals[1] = Rules[k].Id;
        BackwardChain();
        CheckWorkingStorage();
        if (ChainFault == TChainFault::None)
            for (int i = 1; i <= NeedCount; ++i)
                CHECK(inference::FirstRuleOf(Needed[i]) == 0);
        else
            CHECK(NeedCount == 0 && Found == 0);
    }

    for (int k = 1; k <= std::min(RuleCount, 3); ++k) {
        ChooseFacts();
        GoalCount = 1;
        Goals[1] = Rules[k].Id;
        const inference::TResultOutcome outcome = inference::EvaluateResult();
        CheckWorkingStorage();
        CHECK(!outcome.Confirms() || outcome.Message.empty());
        inference::EndConsultation();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PutInput(data, size);
    PutPreviousBase();
    TOutcome outcome = TOutcome::Loaded;
    try {
        kb::LoadBaseFile(InputPath());
    } catch (const kb::EBaseTooLarge& refusal) {
        CHECK(std::strlen(refusal.what()) > 0);
        outcome = TOutcome::Refused;
    } catch (const files::EInOutError& error) {
        CHECK(error.Cause == files::TIoCause::ReadBeyondEnd);
        outcome = TOutcome::ReadBeyondEnd;
    }
    CHECK(outcome == Expected(data, size));
    CheckInvariants();
    if (outcome == TOutcome::Refused) {
        CHECK(IsPreviousBase());
        return 0;
    }
    CheckTablesHoldTheRecords(data, size);
    CheckSaveCodec();
    Consult();
    return 0;
}
