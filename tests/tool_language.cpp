// quorvel-kb in the user's language: the explanations of consult and nearest and the
// findings of check in Russian under a Russian locale, from the catalogue that the build
// compiles, and in English otherwise; what scripts read (JSON, the graph) English in
// every locale; and a catalogue whose translations keep every argument of their texts.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/odd_base.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using oddbase::Bytes;
using oddbase::Record;

namespace {

// This path is passed to the tool as it is, and Run leaves it alone in the output, so the
// CheckMarked row builds its expected line from it. Explanations copies it while the file's
// statics are set up, so it must stay defined above that table.
const std::string Lan = std::string(QUORVEL_EXAMPLES) + "/lan.dat";
// These four words stand in the static table for files that exist only once a test has its own
// directory; Run swaps them for real paths. Run does not turn this one back in the output, so an
// expected line for it must not name the file.
constexpr const char* Broken = "BROKEN"; // stands for a base with a constituent that no fact is
constexpr const char* Unmarked = "UNMARKED"; // stands for a copy of lan.dat without its marks
constexpr const char* Cases = "CASES"; // stands for a cases file whose one case fails on BROKEN
constexpr const char* Passes = "PASSES"; // and for one whose two cases pass on it

// One environment for the tool and the language it must answer in. A variable given as "NAME=" is
// empty, which gettext and the locale functions take as not set.
struct TLocale {
    const char* Name;
    std::vector<std::string> Env;
    bool Russian;
    bool NeedsRuLocale; // ru_RU.UTF-8 must have been generated on the machine
};

// LC_ALL wins over LC_MESSAGES, and that over LANG, so the row that tests LANG empties the other
// two. The rows with LANGUAGE=ru over C.UTF-8 need no generated Russian locale. A row that relies
// on ru_RU.UTF-8 must set the last field, or a machine without that locale fails instead of
// skipping.
const TLocale Locales[] = {
    {"LanguageRuOverCUtf8", {"LC_ALL=C.UTF-8", "LANGUAGE=ru"}, true, false},
    // English has no catalogue, so gettext goes on to the next language of the list.
    {"LanguageEnThenRu", {"LC_ALL=C.UTF-8", "LANGUAGE=en:ru"}, true, false},
    {"LcAllRuRu", {"LC_ALL=ru_RU.UTF-8", "LANGUAGE="}, true, true},
    {"LangRuRu", {"LC_ALL=", "LC_MESSAGES=", "LANG=ru_RU.UTF-8", "LANGUAGE="}, true, true},
    // The C locale is English whatever LANGUAGE asks for, as gettext has it.
    {"CWithLanguageRu", {"LC_ALL=C", "LANGUAGE=ru"}, false, false},
    {"CUtf8", {"LC_ALL=C.UTF-8", "LANGUAGE="}, false, false},
};

// One line of output in both languages. The test wants one of the two exactly once and the other
// not at all, so the texts must differ, and each must be the full line with its leading spaces and
// without a line break.
struct TExplanation {
    const char* Name;
    std::vector<std::string> Args;
    std::string Russian; // a whole line of the output, standard output then standard error
    std::string English;
};

// Adjacent literals join into one line, however long. Names of facts come from the base and stay
// Russian in the English texts too; only the words around them change. The counts take different
// Russian plural forms: 2 gives "случая" and "раза", 8 gives "предупреждений". Rows with the same
// arguments each look at another line of the same output.
const TExplanation Explanations[] = {
    {"HypothesisCheck", {"consult", Lan, "--component-ids", "24,13,18", "--goal-id", "31"},
        "Вопрос: годятся ли компоненты «Рабочая станция на витой паре» (24), «Коммутатор 100BASE-TX» (13), "
        "«Маршрутизатор» (18) для сети «Сеть 100BASE-TX на коммутаторе» (31)?",
        "Question: do the components «Рабочая станция на витой паре» (24), «Коммутатор 100BASE-TX» (13), "
        "«Маршрутизатор» (18) make the network «Сеть 100BASE-TX на коммутаторе» (31)?"},
    {"HypothesisTable", {"consult", Lan, "--component-ids", "24,13,18", "--goal-id", "31"},
        "Компонент                                    Нужно  Выбрано  Не хватает  Лишние",
        "Component                                    Needed  Chosen  Missing  Superfluous"},
    {"HypothesisReduced", {"consult", Lan, "--component-ids", "24,13,18", "--goal-id", "31"},
        "Выбранные порождаемые факты, разобранные на составляющие:",
        "The chosen derived facts, taken apart into their constituents:"},
    {"ForwardChaining", {"consult", Lan, "--component-ids", "24,24,13"},
        "  сеть «Сеть 100BASE-TX на коммутаторе» (31) получена: есть «Рабочая станция на витой паре» (24) ×2, "
        "«Коммутатор 100BASE-TX» (13); вывод остановлен",
        "  the network «Сеть 100BASE-TX на коммутаторе» (31) is established: there are «Рабочая станция на витой "
        "паре» (24) ×2, «Коммутатор 100BASE-TX» (13); the chaining stops"},
    {"WhyNot", {"consult", Lan, "--component-ids", "1,4,10"},
        "  «Сеть 100BASE-TX на коммутаторе» (31): первой не хватает составляющей «Рабочая станция на витой паре» (24), а в её составе — "
        "«Сетевой адаптер 10/100 Мбит/с (RJ-45)» (3); для «Рабочая станция на витой паре» (24) нужны: «Сетевой адаптер "
        "10/100 Мбит/с (RJ-45)» (3), «Разъём RJ-45» (11)",
        "  «Сеть 100BASE-TX на коммутаторе» (31): the first constituent missing is «Рабочая станция на витой паре» "
        "(24), and within it «Сетевой адаптер 10/100 Мбит/с (RJ-45)» (3); «Рабочая станция на витой паре» (24) takes "
        "«Сетевой адаптер 10/100 Мбит/с (RJ-45)» (3), «Разъём RJ-45» (11)"},
    {"BackwardChaining", {"consult", Lan, "--goal-id", "34"},
        "    «Беспроводная рабочая станция» (25) ×2 — сборка",
        "    «Беспроводная рабочая станция» (25) ×2 — assembly"},
    {"BillOfMaterials", {"consult", Lan, "--goal-id", "34", "--bom"}, "Персональный компьютер — 2 шт.",
        "Персональный компьютер — 2 pcs."},
    {"NothingChosen", {"consult", Lan}, "Отказ: не выбраны ни компоненты, ни сеть.",
        "Refused: neither components nor a network were chosen."},
    {"NearestDistance", {"nearest", Lan, "--component-ids", "1,13"},
        "«Сеть 100BASE-TX на коммутаторе» (31): отличаются 9 компонентов",
        "«Сеть 100BASE-TX на коммутаторе» (31): 9 components off"},
    {"CheckWarning", {"check", Unmarked},
        "warning: repeated-constituent: составляющая повторяется в правиле: для подбора сети по компонентам она нужна "
        "один раз, для проверки гипотезы — столько раз, сколько указана: «Кабель RG-58 с BNC-коннекторами» (Id 21): "
        "«BNC-коннектор» (Id 6) 2 раза; «Патч-корд UTP категории 5» (Id 22): «Разъём RJ-45» (Id 11) 2 раза; «Сеть с "
        "выделенным файловым сервером» (Id 29): «Рабочая станция на витой паре» (Id 24) 2 раза; «Сеть с выходом в "
        "Интернет» (Id 30): «Рабочая станция на витой паре» (Id 24) 2 раза; «Сеть 100BASE-TX на коммутаторе» (Id 31): "
        "«Рабочая станция на витой паре» (Id 24) 2 раза; «Сеть 10BASE-T на концентраторе» (Id 32): «Рабочая станция на "
        "витой паре» (Id 24) 2 раза; «Сеть 10BASE2 на тонком коаксиале» (Id 33): «Рабочая станция 10BASE2» (Id 23) 2 "
        "раза; «Беспроводная сеть Wi-Fi» (Id 34): «Беспроводная рабочая станция» (Id 25) 2 раза",
        "warning: repeated-constituent: a constituent repeated in a rule: finding a network from components needs it "
        "once, the hypothesis check as often as the rule has it: «Кабель RG-58 с BNC-коннекторами» (Id 21) has "
        "«BNC-коннектор» (Id 6) 2 times; «Патч-корд UTP категории 5» (Id 22) has «Разъём RJ-45» (Id 11) 2 times; «Сеть "
        "с выделенным файловым сервером» (Id 29) has «Рабочая станция на витой паре» (Id 24) 2 times; «Сеть с выходом в "
        "Интернет» (Id 30) has «Рабочая станция на витой паре» (Id 24) 2 times; «Сеть 100BASE-TX на коммутаторе» (Id "
        "31) has «Рабочая станция на витой паре» (Id 24) 2 times; «Сеть 10BASE-T на концентраторе» (Id 32) has «Рабочая "
        "станция на витой паре» (Id 24) 2 times; «Сеть 10BASE2 на тонком коаксиале» (Id 33) has «Рабочая станция "
        "10BASE2» (Id 23) 2 times; «Беспроводная сеть Wi-Fi» (Id 34) has «Беспроводная рабочая станция» (Id 25) 2 "
        "times"},
    {"CheckCount", {"check", Unmarked}, "quorvel-kb: UNMARKED: ошибок нет, 8 предупреждений",
        "quorvel-kb: UNMARKED: no errors, 8 warnings"},
    {"CheckMarked", {"check", Lan},
        "quorvel-kb: " + Lan + ": ошибок и предупреждений нет, 8 находок отмечены как задуманные",
        "quorvel-kb: " + Lan + ": no errors or warnings, 8 findings marked as meant"},
    {"Help", {"--help"}, "Работает с файлами баз знаний Quorvel без окна.",
        "Works on Quorvel knowledge-base files without the window."},
    {"CommandHelp", {"consult", "--help"},
        "  --goal NAME                 Выбрать целевую сеть (порождаемый факт) с этим именем.",
        "  --goal NAME                 Choose the goal network (a derived fact) of this name."},
    {"UsageError", {"consult", Lan, "--component", "Маршрутизатер"},
        "quorvel-kb: нет факта с именем «Маршрутизатер» (ближе всего: «Маршрутизатор»)",
        "quorvel-kb: no fact is named «Маршрутизатер» (the nearest: «Маршрутизатор»)"},
    {"UsageHint", {"consult", Lan, "--component", "Маршрутизатер"}, "Подробнее: «quorvel-kb consult --help».",
        "Try 'quorvel-kb consult --help'."},
    {"TestPassed", {"test", Broken, Passes}, "quorvel-kb: PASSES: 2 случая, все пройдены",
        "quorvel-kb: PASSES: 2 cases, all passed"},
    {"TestFailed", {"test", Broken, Cases}, "quorvel-kb: CASES: не пройдено 1 из 1 случая",
        "quorvel-kb: CASES: 1 of 1 case failed"},
    {"TestExpected", {"test", Broken, Cases}, "  ожидалось: \"Сеть\"", "  expected: \"Сеть\""},
    {"TestWindowsMessage", {"test", Broken, Cases}, "  окно сообщает «Невозможно собрать сеть из указанных компонентов»",
        "  the window says «Невозможно собрать сеть из указанных компонентов»"},
    {"CheckError", {"check", Broken},
        "error: missing-constituent: составляющая, которой нет среди фактов: у «Сеть» (Id 2) составляющая Id 9",
        "error: missing-constituent: a constituent that no fact is: «Сеть» (Id 2) has the constituent Id 9"},
    {"CheckNeverDerived", {"check", Broken},
        "error: never-derived: сеть, которую нельзя собрать из её простых компонентов: «Сеть» (Id 2) нужны факты с Id "
        "9, а их нет",
        "error: never-derived: a network that can never be assembled from its simple components: «Сеть» (Id 2) needs "
        "9, which no fact is"},
};

// Asks the C library by building a locale object, which leaves the locale of the test process
// itself unchanged.
bool HasRuLocale()
{
    // A null result means that the locale is not installed. An object that was made belongs to the
    // caller and has to be freed.
    const locale_t locale = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    ::freelocale(locale);
    return true;
}

// How often the line stands whole in the text.
int LineCount(const std::string& text, const std::string& line)
{
    // The added newline lets the first line of the text match like the others. A last line without
    // its newline is not counted.
    const std::string framed = "\n" + text;
    int count = 0;
    // The step lands on the newline that ends the match, because it may also begin the next one.
    // For "a" in "a\na\n" the framed text matches at 0 and at 2, which gives 2; a step one longer
    // would miss the second.
    for (std::size_t at = 0; (at = framed.find("\n" + line + "\n", at)) != std::string::npos; at += line.size() + 1)
        ++count;
    return count;
}

// Writes its input files afresh for each test and runs the tool on them; the table test and the
// script test both build on it.
class LanguageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Fact 2 needs 1 and 9, and there is no fact 9. That one gap gives both findings the table
        // expects: the missing constituent and the network that can never be derived.
        WriteBytes(BrokenBase, Bytes({Record(1, "Кабель"), Record(2, "Сеть", {1, 9}, 1)}));
        // Only the bytes of the base are copied. The 8 findings that check reports as meant on
        // lan.dat come out as 8 warnings on the copy.
        WriteBytes(UnmarkedBase, ReadBytes(Lan));
        // The case must fail: "Сеть" cannot be had from "Кабель" alone while it also needs 9. Its
        // failure prints the expected network and the window's message that the rows look for.
        WriteBytes(CasesFile, "case \"no network\"\ncomponent \"Кабель\"\nexpect network \"Сеть\"\n");
        // Both cases expect the window's messages, which are Russian in each locale, so the file
        // passes under English too. The second case chooses nothing and gets the message about
        // missing conditions. Two cases make the count "2 случая".
        WriteBytes(PassesFile, "case \"no network\"\ncomponent \"Кабель\"\n"
                               "expect message \"Невозможно собрать сеть из указанных компонентов\"\n"
                               "case \"nothing\"\nexpect message \"Условия не заданы\"\n");
    }

    TRun Run(std::vector<std::string> args, const std::vector<std::string>& env)
    {
        for (std::string& arg : args)
            if (arg == Broken)
                arg = BrokenBase;
            else if (arg == Unmarked)
                arg = UnmarkedBase;
            else if (arg == Cases)
                arg = CasesFile;
            else if (arg == Passes)
                arg = PassesFile;
        TRunOptions options;
        options.Env = env;
        TRun run = Kb(args, options);
        for (std::string* text : {&run.Out, &run.Err})
            for (const auto& [path, stand] : {std::pair{UnmarkedBase, Unmarked}, std::pair{CasesFile, Cases}, std::pair{PassesFile, Passes}})
                for (std::size_t at; (at = text->find(path)) != std::string::npos;)
                    text->replace(at, path.size(), stand);
        return run;
    }

    // Must stay above the paths below: members are initialised in the order of their declaration,
    // and each path is built from this directory.
    TTempDir Dir;
    const std::string BrokenBase = Dir / "broken.dat";
    const std::string UnmarkedBase = Dir / "unmarked.dat";
    const std::string CasesFile = Dir / "broken.tests";
    const std::string PassesFile = Dir / "passes.tests";
};

// LanguageTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ExplanationTest : public LanguageTest,
                        public testing::WithParamInterface<std::tuple<TExplanation, TLocale>> {};

TEST_P(ExplanationTest, IsInTheLanguageOfTheLocale)
{
    const auto& [explanation, locale] = GetParam();
    // The check is made while the test runs, so only the cases of this locale are skipped and the
    // same explanation is still tested in the others.
    if (locale.NeedsRuLocale && !HasRuLocale())
        GTEST_SKIP() << "no ru_RU.UTF-8 locale on this machine (scripts/deps.sh test generates it)";
    const TRun run = Run(explanation.Args, locale.Env);
    // The rows include refusals, usage errors and failed checks, so no particular exit status is
    // asked for here.
    ASSERT_GE(run.Status, 0);
    // A row does not say which stream its line goes to, so both are searched as one text.
    const std::string output = run.Out + run.Err;
    EXPECT_EQ(LineCount(output, locale.Russian ? explanation.Russian : explanation.English), 1) << output;
    // Catches output that gives the line in both languages.
    EXPECT_EQ(LineCount(output, locale.Russian ? explanation.English : explanation.Russian), 0);
}

INSTANTIATE_TEST_SUITE_P(Language, ExplanationTest, testing::Combine(testing::ValuesIn(Explanations), testing::ValuesIn(Locales)),
    [](const testing::TestParamInfo<std::tuple<TExplanation, TLocale>>& info) {
        // GoogleTest takes only letters, digits and underscores here, and each name once, so the
        // Name fields must keep to that. An example is Help_CUtf8.
        return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
    });

// JSON and the graph are read by scripts: the same bytes in Russian as in C.
TEST_F(LanguageTest, WhatScriptsReadStaysEnglish)
{
    const std::vector<std::string> russian{"LC_ALL=C.UTF-8", "LANGUAGE=ru"};
    const std::vector<std::string> c{"LC_ALL=C", "LANGUAGE="};
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"consult", Lan, "--component-ids", "24,13,18", "--goal-id", "31", "--json"},
             {"nearest", Lan, "--component-ids", "1,13", "--json"}, {"check", Lan, "--json"},
             {"check", Broken, "--json"}, {"graph", Broken}}) {
        // Both runs use the same fixture and so the same temporary paths; a path printed in the
        // output cannot make them differ.
        const TRun inRussian = Run(args, russian);
        const TRun inC = Run(args, c);
        EXPECT_EQ(inRussian.Out, inC.Out) << args.front();
        EXPECT_EQ(inRussian.Err, inC.Err) << args.front();
        EXPECT_EQ(inRussian.Status, inC.Status) << args.front();
    }
    // Equal outputs could also both be empty or both be Russian, so one finding is pinned to its
    // English words.
    EXPECT_NE(Run({"check", Broken, "--json"}, russian).Out.find("has the constituent Id 9: a constituent that no fact is"),
        std::string::npos);
}

// A translation that drops or invents a {N} would print a text without its fact, or with
// a stray brace: every msgstr holds the arguments of its msgid.
TEST(Catalogue, TranslationsKeepTheArgumentsOfTheirTexts)
{
    // Reads the catalogue's source text from the source tree, not the compiled catalogue that the
    // tool loads.
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tools/quorvel-kb/po/ru.po");
    ASSERT_TRUE(in) << "no tools/quorvel-kb/po/ru.po";
    // Entries as (keyword, text), the continuation lines joined.
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find('"');
        // Skips blank lines and those that do not end in a quote. The last condition drops a line
        // that is a single quote, for which the length below would wrap around.
        if (open == std::string::npos || line.back() != '"' || open + 1 >= line.size())
            continue;
        // For the line msgid "Try" the quote is at 6 and the size is 11, so 3 characters are taken
        // from 7. Escapes stay as they are written.
        const std::string text = line.substr(open + 1, line.size() - open - 2);
        // A quote in the first column continues the field before it. Comment lines that reach this
        // point fit neither branch and are dropped.
        if (open == 0 && !fields.empty())
            fields.back().second += text;
        else if (line.rfind("msg", 0) == 0)
            fields.emplace_back(line.substr(0, line.find(' ')), text);
    }
    // Collects {1} to {9} with repeats, so "{1}, {2}, {1}" gives {1} twice and a translation must
    // use it twice as well. Other text in braces is not counted.
    const auto arguments = [](const std::string& text) {
        std::multiset<std::string> found;
        for (std::size_t at = 0; (at = text.find('{', at)) != std::string::npos; ++at)
            if (at + 2 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9' && text[at + 2] == '}')
                found.insert(text.substr(at, 3));
        return found;
    };
    int entries = 0;
    // These carry over from a msgid to the msgstr fields after it, so the order of the fields in
    // the catalogue matters.
    std::multiset<std::string> expected;
    std::string msgid;
    for (const auto& [keyword, text] : fields) {
        // An exact match, so msgid_plural changes nothing: each msgstr[N] is compared with the
        // arguments of the singular text.
        if (keyword == "msgid") {
            msgid = text;
            expected = arguments(text);
            ++entries;
        } else if (keyword.rfind("msgstr", 0) == 0 && !msgid.empty()) {
            // The entry with an empty msgid is the catalogue's header, whose msgstr holds
            // settings, so it does not get here.
            EXPECT_FALSE(text.empty()) << "untranslated: " << msgid;
            EXPECT_EQ(arguments(text), expected) << msgid << "\n  " << text;
        }
    }
    // Without this floor a catalogue from which no entries were read would pass, as the loop would
    // have nothing to compare.
    EXPECT_GT(entries, 50);
}

} // namespace
