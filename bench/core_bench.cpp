// Chaining, the Result evaluation and the knowledge-base file at the store's full
// capacity (see worstcase.h). A call that changes its inputs has them restored
// between iterations, outside the time measured.

#include "worstcase.h"

#include "inference/chaining.h"
#include "inference/result.h"
#include "kb/kbfile.h"

#include <benchmark/benchmark.h>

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

// The Result command's evaluation for one way of choosing.
void EvaluateOn(benchmark::State& state, void (*choose)(), bool (*answered)(const inference::TResultOutcome&))
{
    worstcase::FillBase();
    inference::TResultOutcome outcome;
    TimeEach(state, choose, [&] { outcome = inference::EvaluateResult(); });
    if (!answered(outcome))
        state.SkipWithError("the worst case gave no answer");
}

void BM_ResultComponents(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseAllComponents,
        [](const inference::TResultOutcome& outcome) { return outcome.Network.size() == 1; });
}
BENCHMARK(BM_ResultComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResultGoal(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseDeepestGoal, [](const inference::TResultOutcome& outcome) {
        return outcome.Network.size() == std::size_t(worstcase::NeededAtDeepestGoal);
    });
}
BENCHMARK(BM_ResultGoal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResultHypothesis(benchmark::State& state)
{
    EvaluateOn(state, worstcase::ChooseNearlyRightHypothesis, [](const inference::TResultOutcome& outcome) {
        return outcome.Missing.size() == 1 && outcome.Surplus.size() == 1 && outcome.Message.empty();
    });
}
BENCHMARK(BM_ResultHypothesis)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
