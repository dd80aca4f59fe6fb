// What the user's guide shows beyond the examples that tool_readme runs: the Russian
// explanation of its first consultation, and its editing exercise done as a reader does
// it: office2026.dat loaded through "Файл", the network added in "Редактирование базы",
// the base saved through "Сохранить базу", and then quorvel-kb test with the cases of the
// guide's answer and quorvel-kb check on the saved file.

#include "support/basefile_test.h"
#include "support/editor_test.h"
#include "support/tool_run.h"

#include <ostream>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Source = QUORVEL_SOURCE_DIR;

// The lines of the first fenced block after the first line of the guide that holds text.
std::vector<std::string> BlockAfter(const std::string& text)
{
    const std::vector<std::string> guide = Lines(ReadBytes(Source + "/docs/guide.ru.md"));
    std::vector<std::string> block;
    bool seen = false, inside = false;
    for (const std::string& line : guide) {
        if (!seen) {
            seen = line.find(text) != std::string::npos;
        } else if (line.rfind("```", 0) == 0) {
            if (inside)
                return block;
            inside = true;
        } else if (inside) {
            block.push_back(line);
        }
    }
    return {};
}

// A Russian explanation that the guide shows: the words of the line before its block and
// the consultation that it explains.
struct TExplanationCase {
    const char* Shows;
    const char* After;
    std::vector<std::string> Choice;
};

void PrintTo(const TExplanationCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class GuideExplanation : public testing::TestWithParam<TExplanationCase> {};

TEST_P(GuideExplanation, IsWhatTheToolPrintsInRussian)
{
    std::vector<std::string> args{"consult", Source + "/examples/office2026.dat"};
    args.insert(args.end(), GetParam().Choice.begin(), GetParam().Choice.end());
    TRunOptions russian;
    russian.Env = {"LC_ALL=C.UTF-8", "LANGUAGE=ru"};
    const TRun run = Kb(args, russian);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::size_t answerEnd = run.Out.find("\n\n");
    ASSERT_NE(answerEnd, std::string::npos) << run.Out;
    EXPECT_EQ(BlockAfter(GetParam().After), Lines(run.Out.substr(answerEnd + 2)));
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideExplanation,
    testing::Values(
        TExplanationCase{"ForwardChaining", "Объяснение пишется на языке локали",
            {"--component", "Маршрутизатор Wi-Fi 7 для малого офиса", "--component", "Оптическая розетка SC/APC",
                "--component", "Патч-корд SC/APC для ONT, одномодовый", "--component", "GPON-терминал (ONT)",
                "--component", "Патч-корд Cat 6A, 0,5 м", "--component", "Ноутбук с Wi-Fi 7"}},
        TExplanationCase{"BackwardChaining", "Объяснение обратного вывода показывает тот же состав деревом",
            {"--goal", "Домашний офис на GPON"}}),
    testcases::NameOfCase);

class GuideExerciseTest : public EditorTest {
protected:
    TTempDir Dir;
};

TEST_F(GuideExerciseTest, ANetworkAddedInTheEditorPassesTheGuidesCases)
{
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {QString::fromStdString(Source + "/examples/office2026.dat")};
    ChooseLoad();
    ASSERT_EQ(FactCount, 48);

    Open();
    ChooseType(1);
    Type(QStringLiteral("Домашний офис с ПК"));
    for (const char* part : {"Маршрутизатор Wi-Fi 7 для малого офиса", "GPON-ввод через ONT", "Ноутбук с Wi-Fi 7",
             "Настольный ПК 1000BASE-T", "Патч-корд Cat 6A, 2 м"}) {
        const int row = Form1->ListBox1->Items().indexOf(QString::fromUtf8(part));
        ASSERT_GE(row, 0) << part;
        Pick(row);
    }
    Press(Form1->SpeedButton9);
    Close();
    ASSERT_EQ(FmMain->ListBox5->Items().last(), QStringLiteral("Домашний офис с ПК"));

    Seam.FileAnswers = {QString::fromStdString(Dir / "home.dat")};
    ChooseSave();
    ASSERT_EQ(Dir.Entries(), std::vector<std::string>{"home.dat"});

    const TRun test = Kb({"test", Dir / "home.dat", Source + "/docs/guide-home.tests"});
    EXPECT_EQ(test.Status, 0) << test.Out << test.Err;
    // The guide's answer: the network stands after the home office whose parts it holds.
    const TRun check = Kb({"check", Dir / "home.dat"});
    EXPECT_EQ(check.Status, 1);
    for (const char* told : {"never-derived", "«Домашний офис с ПК» (Id 49)", "gives «Домашний офис на GPON» (Id 48)"})
        EXPECT_NE(check.Out.find(told), std::string::npos) << told << "\n" << check.Out;
}

} // namespace
