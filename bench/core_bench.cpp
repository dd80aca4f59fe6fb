// Chaining, the Result evaluation and the knowledge-base file at the store's full
// capacity (see tests/support/worstcase.h). A call that changes its inputs has them restored
// between iterations, outside the time measured.

#include "tests/support/store_install.h"
#include "tests/support/worstcase.h"

#include "inference/chaining.h"
#include "inference/explain.h"
#include "inference/result.h"
#include "kb/kbfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Times body alone; restore runs before it, untimed.
template <typename Restore, typename Body>
void TimeEach(benchmark::State& state, Restore restore, Body body)
{
    for (auto _ : state) {
        restore();
        const auto start = Clock::now();
        body();
        const auto stop = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

void BM_ForwardChain(benchmark::State& state)
{
    worstcase::FillBase();
    worstcase::ChooseAllComponents();
    const int starts = KnownCount;
    TimeEach(state, [&] { KnownCount = starts; }, [] { ForwardChain(); });
    if (Found != 1 || FoundId != worstcase::LevelId(worstcase::Levels) || KnownCount != MaxKnown)
        state.SkipWithError("the worst case did not establish the top network");
    state.counters["Known"] = KnownCount;
}
BENCHMARK(BM_ForwardChain)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BackwardChain(benchmark::State& state)
{
    worstcase::FillBase();
    worstcase::ChooseDeepestGoal();
    for (auto _ : state)
        BackwardChain();
    if (Found != 1 || ChainFault != TChainFault::None || NeedCount != worstcase::NeededAtDeepestGoal)
        state.SkipWithError("the worst case did not expand the goal");
    state.counters["Needed"] = NeedCount;
}
BENCHMARK(BM_BackwardChain)->Unit(benchmark::kMicrosecond);

// The Result command's evaluation for one way of choosing: as it was, or noted for the
// explanation as the window runs it (Noted), or noted and then explained in words
// (Explained), what opening «Объяснение» adds.
enum class TRun { Plain, Noted, Explained };

void EvaluateOn(benchmark::State& state, void (*choose)(), bool (*answered)(const inference::TResultOutcome&))
{
    worstcase::FillBase();
    // The window reads the noted outcome where it is kept, without a copy.
    inference::TResultOutcome plain;
    const inference::TResultOutcome* outcome = &plain;
    const auto run = TRun(state.range(0));
    TimeEach(state, choose, [&] {
        if (run == TRun::Plain) {
            plain = inference::EvaluateResult();
            return;
        }
        outcome = &inference::EvaluateAndNote();
        if (run == TRun::Explained)
            benchmark::DoNotOptimize(
                inference::Lines(*inference::Explanation(), inference::RussianWords, inference::WindowTitle));
    });
    if (!answered(*outcome))
        state.SkipWithError("the worst case gave no answer");
}

void Runs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"plain0_noted1_explained2"})->Arg(0)->Arg(1)->Arg(2);
}

void BM_ResultComponents(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseAllComponents,
        [](const inference::TResultOutcome& outcome) { return outcome.Network.size() == 1; });
}
BENCHMARK(BM_ResultComponents)->Apply(Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResultGoal(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseDeepestGoal, [](const inference::TResultOutcome& outcome) {
        return outcome.Network.size() == std::size_t(worstcase::NeededAtDeepestGoal);
    });
}
BENCHMARK(BM_ResultGoal)->Apply(Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResultHypothesis(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseNearlyRightHypothesis, [](const inference::TResultOutcome& outcome) {
        return outcome.Missing.size() == 1 && outcome.Surplus.size() == 1 && outcome.Message.empty();
    });
}
BENCHMARK(BM_ResultHypothesis)->Apply(Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Components that assemble nothing: the explanation checks every network, as nearest does.
void BM_ExplainNoNetwork(benchmark::State& state)
{
    worstcase::FillBase();
    TimeEach(
        state,
        [] {
            SelCount = GoalCount = KnownCount = 0;
            inference::ChooseComponent(1);
            inference::EvaluateAndNote();
        },
        [] {
            benchmark::DoNotOptimize(
                inference::Lines(*inference::Explanation(), inference::RussianWords, inference::WindowTitle));
        });
    if (inference::Explanation()->WhyNot.empty())
        state.SkipWithError("no network was told why not");
}
BENCHMARK(BM_ExplainNoNetwork)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Assemblies that share assemblies: level 1 is components 1 and 2 and eight copies of
// level 2, every further level copies copies of the next, the last level empty. Level 1
// is chosen with components 1..9 and as the goal. Replacing one entry at a time would
// take more than 10^38 steps; both the reduction and the expansion count copies
// instead, over the whole table of rules.
void FillSharedAssemblies(int levels, int copies)
{
    SelCount = PickCount = KnownCount = GoalCount = NeedCount = 0;
    std::vector<storefill::TEntry> entries;
    for (int id = 1; id <= worstcase::Components; ++id)
        entries.push_back({worstcase::FactRecord(id, "Компонент " + std::to_string(id))});
    // Deepest level first in the table, as a file may hold it, so that every look-up of
    // a rule runs through the table.
    for (int level = levels; level >= 1; --level) {
        const std::int32_t id = 100 + level;
        kb::TKbRecord& record
            = entries.emplace_back(storefill::TEntry{worstcase::FactRecord(id, "Сборка " + std::to_string(level)), true})
                  .Record;
        record.IsGoal = level == 1 ? 1 : 0;
        if (level == 1) {
            record.Parts[++record.Count] = 1;
            record.Parts[++record.Count] = 2;
        }
        const int parts = level == 1 ? TRule::MaxParts : copies;
        if (level < levels)
            while (record.Count < parts)
                record.Parts[++record.Count] = id + 1;
    }
    storefill::Install(entries);
}

void ChooseSharedAssemblies()
{
    SelCount = 0;
    Selected[++SelCount] = 101;
    for (int id = 1; id < worstcase::Components; ++id)
        Selected[++SelCount] = id;
    for (int j = 1; j <= SelCount; ++j)
        Known[j] = Selected[j];
    KnownCount = SelCount;
    GoalCount = 1;
    Goals[1] = 101;
}

// The heaviest hypothesis check still answered: forty levels of ten copies each.
void BM_ResultHypothesisSharedAssemblies(benchmark::State& state)
{
    FillSharedAssemblies(MaxRules, TRule::MaxParts);
    inference::TResultOutcome outcome;
    TimeEach(state, ChooseSharedAssemblies, [&] { outcome = inference::EvaluateResult(); });
    // 1..9 and 1, 2 chosen, 1, 2 needed: 3..9 and the second 1 and 2 are superfluous.
    if (!outcome.Message.empty() || !outcome.Missing.empty() || outcome.Surplus.size() != 9)
        state.SkipWithError("the shared assemblies gave no answer");
}
BENCHMARK(BM_ResultHypothesisSharedAssemblies)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The heaviest expansion still taken one step at a time: eight copies of a chain of 39
// assemblies of one each (313 steps, every scan through the whole table, Needed never
// past 10 entries). An expansion whose work list would pass 30 is counted instead, so
// one taken step by step never comes near 30 entries times 40 levels.
void BM_ResultHypothesisOneStepAtATime(benchmark::State& state)
{
    FillSharedAssemblies(MaxRules, 1);
    inference::TResultOutcome outcome;
    TimeEach(state, ChooseSharedAssemblies, [&] { outcome = inference::EvaluateResult(); });
    if (!outcome.Message.empty() || outcome.Surplus.size() != 9)
        state.SkipWithError("the chain gave no answer");
}
BENCHMARK(BM_ResultHypothesisOneStepAtATime)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A folder for the file benchmarks: QUORVEL_BENCH_DIR, or the temporary directory.
std::filesystem::path BenchDir()
{
    const char* chosen = std::getenv("QUORVEL_BENCH_DIR");
    return chosen && *chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
}

std::string BenchFile()
{
    return (BenchDir() / ("quorvel-bench-" + std::to_string(::getpid()) + ".dat")).string();
}

void BM_SaveBase(benchmark::State& state)
{
    worstcase::FillBase();
    const std::string path = BenchFile();
    for (auto _ : state)
        kb::SaveBaseFile(path);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * MaxFacts * std::int64_t(kb::KbRecordSize));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveBase)->Unit(benchmark::kMicrosecond);

void BM_LoadBase(benchmark::State& state)
{
    worstcase::FillBase();
    const std::string path = BenchFile();
    kb::SaveBaseFile(path);
    for (auto _ : state)
        kb::LoadBaseFile(path);
    if (FactCount != MaxFacts || RuleCount != MaxRules)
        state.SkipWithError("the file did not load whole");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * MaxFacts * std::int64_t(kb::KbRecordSize));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadBase)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
