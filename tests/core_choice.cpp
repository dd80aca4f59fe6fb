// The choosing commands of the main window on tables alone: what each adds to or
// removes from Selected, Known and Goals, what it gives the window to show, when it
// refuses, and the kind of consultation that a choice makes.

#include "inference/choice.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using inference::TChoiceAnswer;
using inference::TChoiceVerdict;
using inference::TConsultKind;
using storefill::Contents;
using storefill::Fill;

namespace {

// Turns the stored names into UTF-8, so that they compare directly with the literals in the tests.
std::vector<std::string> Rows(const TChoiceAnswer& answer)
{
    std::vector<std::string> rows;
    for (const TName& name : answer.Rows)
        rows.push_back(kb::NameToUtf8(name));
    return rows;
}

// The order of the calls matters, since the tests choose by position: facts 3 and 4 share Id 7,
// and rules 1, 2 and 3 have Ids 7, 8 and 9.
class ChoiceTest : public testing::Test {
protected:
    // Two components, a network made of them, and a second fact with the network's Id.
    void SetUp() override
    {
        storefill::Reset();
        storefill::AddFact(1, "Адаптер");
        storefill::AddFact(2, "Кабель");
        storefill::AddFact(7, "Сеть");
        storefill::AddFact(7, "Сеть-двойник");
        storefill::AddFact(8, "Шина");
        storefill::AddRule({7, {1, 2}});
        storefill::AddRule({8, {1}});
        storefill::AddRule({9, {2}}); // a rule whose Id no fact has
    }
};

TEST_F(ChoiceTest, AComponentGoesIntoSelectedAndKnownAndShowsItsName)
{
    // The argument is a position in Facts, but what gets stored is the fact's Id: position 3
    // stores 7. Choosing position 2 twice stores its Id twice, so repeated choices are kept.
    for (const int index : {2, 3, 2}) {
        const TChoiceAnswer answer = inference::ChooseComponent(index);
        EXPECT_EQ(answer.Verdict, TChoiceVerdict::Taken);
        EXPECT_EQ(Rows(answer), std::vector<std::string>{kb::NameToUtf8(Facts[index].Name)});
    }

    EXPECT_EQ(Contents(Selected, SelCount), (std::vector<int>{2, 7, 2}));
    EXPECT_EQ(Contents(Known, KnownCount), (std::vector<int>{2, 7, 2}));
}

TEST_F(ChoiceTest, NoEntryToChooseChangesNothing)
{
    Fill(Selected, SelCount, {1});
    Fill(Known, KnownCount, {1});
    // Positions count from 1, so 0 and one past the count are the nearest wrong ones on either
    // side. They are ignored without a refusal.
    for (const int index : {-1, 0, FactCount + 1})
        EXPECT_EQ(inference::ChooseComponent(index).Verdict, TChoiceVerdict::Ignored) << index;
    for (const int index : {-1, 0, RuleCount + 1})
        EXPECT_EQ(inference::ChooseGoal(index).Verdict, TChoiceVerdict::Ignored) << index;

    EXPECT_EQ(Contents(Selected, SelCount), std::vector<int>{1});
    EXPECT_EQ(KnownCount, 1);
    EXPECT_EQ(GoalCount, 0);
}

TEST_F(ChoiceTest, AComponentPastSelectedsCapacityIsRefused)
{
    // Both tables are filled to Selected's limit. Position 2 is a valid fact, so only the lack of
    // room can cause the refusal.
    Fill(Selected, SelCount, storefill::Times(MaxSelected, 1));
    Fill(Known, KnownCount, storefill::Times(MaxSelected, 1));

    const TChoiceAnswer answer = inference::ChooseComponent(2);

    EXPECT_EQ(answer.Verdict, TChoiceVerdict::Refused);
    // The message spells out the limit as 30, so a change of MaxSelected has to reach this text as
    // well.
    EXPECT_EQ(answer.Message, "Возможен выбор не более 30 компонентов!");
    EXPECT_TRUE(answer.Rows.empty());
    EXPECT_EQ(SelCount, MaxSelected);
    // Known is checked too: a refused component must not enter one table without the other.
    EXPECT_EQ(KnownCount, MaxSelected);
}

TEST_F(ChoiceTest, TheGoalIsEveryFactWithTheRulesId)
{
    // Rule 1 has Id 7, which two facts carry, so one choice adds two entries to Goals. GoalCount
    // therefore counts matching facts and not choices.
    const TChoiceAnswer answer = inference::ChooseGoal(1);

    EXPECT_EQ(answer.Verdict, TChoiceVerdict::Taken);
    EXPECT_EQ(Rows(answer), (std::vector<std::string>{"Сеть", "Сеть-двойник"}));
    EXPECT_EQ(Contents(Goals, GoalCount), (std::vector<int>{7, 7}));
}

TEST_F(ChoiceTest, AGoalThatNoFactHasIsTakenWithoutARow)
{
    // Rule 3 has Id 9, which no fact carries. The choice counts as taken although Goals stays
    // empty.
    const TChoiceAnswer answer = inference::ChooseGoal(3);

    EXPECT_EQ(answer.Verdict, TChoiceVerdict::Taken);
    EXPECT_TRUE(answer.Rows.empty());
    EXPECT_EQ(GoalCount, 0);
}

TEST_F(ChoiceTest, ASecondGoalIsRefusedUntilTheFirstIsRemoved)
{
    ASSERT_EQ(inference::ChooseGoal(2).Verdict, TChoiceVerdict::Taken);

    // With a goal present even positions 0 and RuleCount + 1 are refused, whereas with Goals empty
    // they are ignored: the check for an existing goal comes before the check of the position.
    for (const int index : {1, 0, RuleCount + 1}) {
        const TChoiceAnswer refused = inference::ChooseGoal(index);
        EXPECT_EQ(refused.Verdict, TChoiceVerdict::Refused) << index;
        EXPECT_EQ(refused.Message, "Возможен выбор только одной цели!");
    }
    EXPECT_EQ(Contents(Goals, GoalCount), std::vector<int>{8});

    // The argument is a position in Goals, not an Id. Once the table is empty, a new goal is taken
    // again.
    EXPECT_TRUE(inference::RemoveGoal(1));
    EXPECT_EQ(GoalCount, 0);
    EXPECT_EQ(inference::ChooseGoal(1).Verdict, TChoiceVerdict::Taken);
    EXPECT_EQ(Contents(Goals, GoalCount), (std::vector<int>{7, 7}));
}

TEST_F(ChoiceTest, RemovingAComponentKeepsTheOthersInOrderInSelectedAndKnown)
{
    // Both tables hold the same ids in the same order, and the position removed from one is
    // removed from the other; 8 moves up into the gap.
    Fill(Selected, SelCount, {1, 2, 8});
    Fill(Known, KnownCount, {1, 2, 8});

    EXPECT_TRUE(inference::RemoveComponent(2));

    EXPECT_EQ(Contents(Selected, SelCount), (std::vector<int>{1, 8}));
    EXPECT_EQ(Contents(Known, KnownCount), (std::vector<int>{1, 8}));
}

TEST_F(ChoiceTest, RemovingAnEntryThatIsNotThereChangesNothing)
{
    Fill(Selected, SelCount, {1, 2});
    Fill(Known, KnownCount, {1, 2});
    Fill(Goals, GoalCount, {7});
    // Two entries are chosen, so 3 is the first position past the end, as 2 is for the single goal
    // below.
    for (const int position : {-1, 0, 3})
        EXPECT_FALSE(inference::RemoveComponent(position)) << position;
    for (const int position : {0, 2})
        EXPECT_FALSE(inference::RemoveGoal(position)) << position;

    EXPECT_EQ(Contents(Selected, SelCount), (std::vector<int>{1, 2}));
    EXPECT_EQ(KnownCount, 2);
    EXPECT_EQ(Contents(Goals, GoalCount), std::vector<int>{7});
}

TEST_F(ChoiceTest, TheKindFollowsFromWhatIsChosen)
{
    // The four rows cover each combination of having or lacking components and goals, which is
    // what decides the kind.
    const struct {
        std::vector<int> Components;
        std::vector<int> Goals;
        TConsultKind Kind;
    } rows[] = {
        {{1}, {}, TConsultKind::Components},
        {{}, {7}, TConsultKind::GoalOnly},
        {{1, 2}, {7}, TConsultKind::Hypothesis},
        {{}, {}, TConsultKind::Nothing},
    };
    for (const auto& row : rows) {
        // Fill replaces the earlier contents, so the last row does find both tables empty after
        // the hypothesis before it.
        Fill(Selected, SelCount, row.Components);
        Fill(Goals, GoalCount, row.Goals);
        EXPECT_EQ(inference::ConsultKind(), row.Kind) << SelCount << " components, " << GoalCount << " goals";
    }
}

} // namespace
