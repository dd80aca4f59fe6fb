// The account of a consultation on the sample bases: what forward chaining fired and why
// no network came of it, the composition tree and its totals, the hypothesis table, the
// refusals, the account after an edit and a load, and the bill of materials as files.

#include "support/cases.h"
#include "support/store_fill.h"
#include "inference/chaining.h"
#include "inference/explain.h"
#include "inference/result.h"
#include "kb/kbfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using inference::TCount;
using inference::TExplanation;
using TIds = std::vector<std::int32_t>;

const std::string Lan = std::string(QUORVEL_EXAMPLES) + "/lan.dat";
const std::string Office = std::string(QUORVEL_EXAMPLES) + "/office2026.dat";

// The choice made as the window's arrow buttons make it, then «Результат».
const TExplanation& Consult(const TIds& components, const TIds& goals = {})
{
    for (const std::int32_t id : components)
        inference::ChooseComponent(FactIndexOf(id));
    for (const std::int32_t id : goals)
        inference::ChooseGoal(inference::FirstRuleOf(id));
    inference::EvaluateAndNote();
    inference::EndConsultation();
    const TExplanation* explanation = inference::Explanation();
    EXPECT_NE(explanation, nullptr);
    return *explanation;
}

class ExplainTest : public testing::Test {
protected:
    void SetUp() override
    {
        storefill::Reset();
        inference::ForgetConsultation();
        kb::LoadBaseFile(Lan);
    }
};

std::vector<TIds> FiredByPass(const TExplanation& e)
{
    std::vector<TIds> passes;
    for (const inference::TPass& pass : e.Passes) {
        passes.emplace_back();
        for (const inference::TFiring& fired : pass.Fired)
            passes.back().push_back(fired.Id);
    }
    return passes;
}

TEST_F(ExplainTest, ForwardNamesTheRulesOfEachPassAndTheOtherNetworksSatisfied)
{
    // A workstation's parts twice over, a switch and a hub: the switch network comes first
    // in scan order, and the hub network is satisfied too.
    const TExplanation& e = Consult({1, 3, 10, 11, 13, 12});
    EXPECT_EQ(FiredByPass(e), (std::vector<TIds>{{22, 24, 31}}));
    EXPECT_EQ(e.Passes.front().Fired.front().Parts, (TIds{10, 11, 11}));
    EXPECT_TRUE(e.Passes.front().Fired.back().Network);
    EXPECT_EQ(e.Network, 31);
    EXPECT_EQ(e.AlsoSatisfied, (TIds{32}));
    EXPECT_TRUE(e.WhyNot.empty());
}

TEST_F(ExplainTest, ForwardWithoutANetworkTellsWhatEachNetworkLacks)
{
    // A computer, a Wi-Fi adapter and twisted pair: a wireless workstation only.
    const TExplanation& e = Consult({1, 4, 10});
    EXPECT_EQ(FiredByPass(e), (std::vector<TIds>{{25}, {}}));
    EXPECT_EQ(e.Network, 0);
    ASSERT_EQ(e.Refusals.size(), 1u);
    EXPECT_EQ(e.Refusals.front().Refusal, inference::TRefusal::CannotBuild);
    ASSERT_EQ(e.WhyNot.size(), 6u);
    // The nearest first: Wi-Fi lacks only its access point.
    EXPECT_EQ(e.WhyNot[0].Network, 34);
    EXPECT_EQ(e.WhyNot[0].Path, (TIds{14}));
    EXPECT_EQ(e.WhyNot[0].Supply, (TIds{14}));
    // The switch network: the workstation, then its first missing part, and all that it lacks.
    EXPECT_EQ(e.WhyNot[1].Network, 31);
    EXPECT_EQ(e.WhyNot[1].Path, (TIds{24, 3}));
    EXPECT_EQ(e.WhyNot[1].Supply, (TIds{3, 11}));
    EXPECT_EQ(inference::WhyNotLines(e, inference::RussianWords, inference::WindowTitle)[0],
        "«Беспроводная сеть Wi-Fi» (34): первой не хватает компонента «Точка доступа Wi-Fi» (14)");
}

// The account is made when first asked for, perhaps long after the consultation: what
// it works out on the tables leaves them, the editor's picks too, as they were.
TEST_F(ExplainTest, MakingTheAccountLeavesTheTablesAsTheyWere)
{
    inference::ChooseComponent(FactIndexOf(1));
    inference::EvaluateAndNote();
    inference::EndConsultation();
    storefill::Fill(Picks, PickCount, {5, 6});
    const auto needed = storefill::Contents(Needed, NeedCount);
    ASSERT_NE(inference::Explanation(), nullptr);
    EXPECT_FALSE(inference::Explanation()->WhyNot.empty());
    EXPECT_EQ(storefill::Contents(Picks, PickCount), (std::vector<int>{5, 6}));
    EXPECT_EQ(SelCount, 0);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_EQ(storefill::Contents(Needed, NeedCount), needed);
}

TEST_F(ExplainTest, ANetworkChosenAsAComponentIsSaidToBeChosen)
{
    const TExplanation& e = Consult({34});
    ASSERT_FALSE(e.WhyNot.empty());
    const auto chosen = std::find_if(e.WhyNot.begin(), e.WhyNot.end(), [](const auto& w) { return w.Network == 34; });
    ASSERT_NE(chosen, e.WhyNot.end());
    EXPECT_TRUE(chosen->ChosenItself);
}

TEST_F(ExplainTest, TheCompositionTreeExpandsEachDerivedFactOnce)
{
    // The file-server network uses the patch cord in the server, in the workstation and
    // by itself: only its first place shows its parts.
    const TExplanation& e = Consult({}, {29});
    std::vector<std::pair<std::int32_t, bool>> cords;
    for (const inference::TTreeRow& row : e.Tree)
        if (row.Id == 22)
            cords.emplace_back(row.Depth, row.ShownAbove);
    EXPECT_EQ(cords, (std::vector<std::pair<std::int32_t, bool>>{{2, false}, {2, true}, {1, true}}));
    EXPECT_EQ(e.Tree.front().Depth, 0);
    EXPECT_EQ(e.Tree.front().Kind, inference::TFactKind::Network);
    const auto stations = std::find_if(e.Tree.begin(), e.Tree.end(), [](const auto& r) { return r.Id == 24; });
    EXPECT_EQ(stations->Times, 2);
}

// Every network of both sample bases, alone and as a hypothesis against two of its own
// constituents and a stranger: the account agrees with the answer the window shows.
TEST(ExplainAgrees, WithTheAnswerOnEveryNetworkOfTheSampleBases)
{
    for (const std::string& base : {Lan, Office}) {
        storefill::Reset();
        kb::LoadBaseFile(base);
        TIds networks;
        for (int k = 1; k <= RuleCount; ++k)
            if (Rules[k].IsGoal == 1)
                networks.push_back(Rules[k].Id);
        for (const std::int32_t network : networks) {
            SCOPED_TRACE(base + ": " + std::to_string(network));
            const TExplanation& alone = Consult({}, {network});
            int total = 0;
            for (const TCount& c : alone.Totals)
                total += c.Count;
            EXPECT_EQ(std::size_t(total), alone.Outcome.Network.size());
            EXPECT_EQ(inference::BillOfMaterials(alone).size(), alone.Totals.size());

            const TRule& rule = Rules[inference::FirstRuleOf(network)];
            const TExplanation& check = Consult({rule.Parts[1], rule.Parts[2], Facts[1].Id}, {network});
            int missing = 0;
            int surplus = 0;
            for (const inference::TCheckRow& row : check.Table) {
                EXPECT_EQ(row.Needed - row.Chosen, row.Missing - row.Superfluous) << row.Id;
                missing += row.Missing;
                surplus += row.Superfluous;
            }
            EXPECT_EQ(std::size_t(missing), check.Outcome.MissingIds.size());
            EXPECT_EQ(std::size_t(surplus), check.Outcome.SurplusIds.size());
            EXPECT_EQ(check.Confirmed, missing == 0 && surplus == 0);
        }
    }
}

TEST_F(ExplainTest, AConfirmedHypothesisHasNothingMissingOrSuperfluous)
{
    const TExplanation& e = Consult({24, 13, 24}, {31});
    EXPECT_TRUE(e.Confirmed);
    ASSERT_EQ(e.Chosen.size(), 1u);
    EXPECT_EQ(e.Chosen.front().front().Id, 24);
    for (const inference::TCheckRow& row : e.Table)
        EXPECT_EQ(row.Needed, row.Chosen) << row.Id;
    EXPECT_TRUE(inference::BillOfMaterials(e).empty());
}

struct TRefusalCase {
    const char* Name;
    TIds Components;
    TIds Goals;
    std::vector<inference::TRefusal> Refusals;
};

class RefusalTest : public ExplainTest, public testing::WithParamInterface<TRefusalCase> {};

TEST_P(RefusalTest, EveryMessageIsExplained)
{
    const TRefusalCase& c = GetParam();
    const TExplanation& e = Consult(c.Components, c.Goals);
    std::vector<inference::TRefusal> refusals;
    for (const inference::TRefusalNote& note : e.Refusals) {
        refusals.push_back(note.Refusal);
        EXPECT_FALSE(note.Message.empty());
    }
    EXPECT_EQ(refusals, c.Refusals);
}

using enum inference::TRefusal;
INSTANTIATE_TEST_SUITE_P(Explain, RefusalTest,
    testing::Values(TRefusalCase{"NothingChosen", {}, {}, {NothingChosen}},
        TRefusalCase{"SecondGoal", {}, {34, 33}, {OneGoalOnly}},
        TRefusalCase{"ThirtyFirstComponent", TIds(31, 24), {31}, {TooManyChosen, SelectedFull}},
        TRefusalCase{"NoNetwork", {1}, {}, {CannotBuild}}),
    testcases::NameOfCase);

TEST(ExplainFaults, ACycleAndAnEmptyNetworkAreNamed)
{
    storefill::Reset();
    storefill::AddFact(1, "Кабель");
    storefill::AddFact(2, "Петля");
    storefill::AddFact(3, "Кольцо");
    storefill::AddFact(4, "Пустая");
    storefill::AddRule({2, {3, 1}, 0});
    storefill::AddRule({3, {2}, 0});
    storefill::AddRule({4, {}, 1});
    const TExplanation& cycle = Consult({}, {2});
    ASSERT_EQ(cycle.Refusals.size(), 1u);
    EXPECT_EQ(cycle.Refusals.front().Refusal, inference::TRefusal::Cycle);
    // The tree stops where a fact stands again on its own path.
    TIds ids;
    for (const inference::TTreeRow& row : cycle.Tree)
        ids.push_back(row.Id);
    EXPECT_EQ(ids, (TIds{2, 3, 2, 1}));
    EXPECT_TRUE(cycle.Tree[2].ShownAbove);
    const TExplanation& empty = Consult({}, {4});
    ASSERT_EQ(empty.Refusals.size(), 1u);
    EXPECT_EQ(empty.Refusals.front().Refusal, inference::TRefusal::EmptyNetwork);
    EXPECT_EQ(empty.Refusals.front().FactId, 4);
}

TEST_F(ExplainTest, AnEditKeepsTheAccountAndALoadForgetsIt)
{
    Consult({}, {34});
    inference::KeepAccount();
    const std::vector<inference::TLine> before = inference::Lines(*inference::Explanation(), inference::RussianWords,
        inference::WindowTitle);
    // An edit that takes the network and its names away from under the account.
    storefill::Reset();
    inference::NoteBaseChanged();
    const TExplanation* kept = inference::Explanation();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->Stale);
    EXPECT_EQ(kept->Totals.size(), 3u);
    std::vector<inference::TLine> after = inference::Lines(*kept, inference::RussianWords, inference::WindowTitle);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[1].Cells.front(), inference::RussianWords.Stale);
    after.erase(after.begin() + 1);
    for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_EQ(after[k].Cells, before[k].Cells);
    inference::ForgetConsultation();
    EXPECT_EQ(inference::Explanation(), nullptr);
}

TEST(BillFiles, CsvAndTabsHoldEveryNameAsAColumn)
{
    storefill::Reset();
    storefill::AddFact(1, "Патч-корд Cat 6");
    storefill::AddFact(2, "Кабель; 305 м \"бухта\"");
    storefill::AddFact(3, "=СУММ(A1)");
    storefill::AddFact(4, "Сеть");
    storefill::AddRule({4, {1, 2, 3, 3, 1}, 1});
    const TExplanation& e = Consult({}, {4});
    EXPECT_EQ(inference::BillOfMaterials(e), (std::vector<TCount>{{1, 2}, {2, 1}, {3, 2}}));
    EXPECT_EQ(inference::BillCsv(e),
        "\xEF\xBB\xBF"
        "Наименование;Id;Количество\r\n"
        "Патч-корд Cat 6;1;2\r\n"
        "\"Кабель; 305 м \"\"бухта\"\"\";2;1\r\n"
        "\"'=СУММ(A1)\";3;2\r\n");
    EXPECT_EQ(inference::BillTabs(e),
        "Патч-корд Cat 6\t1\t2\r\nКабель; 305 м \"бухта\"\t2\t1\r\n=СУММ(A1)\t3\t2\r\n");
}

} // namespace
