// The examples of quorvel-kb in the README and in every page of docs/, run. An example is
// a fenced block whose first line starts with "$ quorvel-kb": each "$ " line in it is a
// command (a trailing backslash continues it on the next line), and the lines under it, up
// to the next "$ " line, are what the page says it prints. The test runs each command from
// the repository root with the built tool and compares its standard output, followed by
// its standard error, with those lines. A command with nothing under it shows no output
// and is not run.
//
// Lines cut short in a page:
//   "..." (or "…") alone on a line, indented by n spaces, matches any run of lines,
//   possibly none, each of which starts with n spaces; at the margin it matches anything;
//   a line that ends in "..." (or "…") after other text matches any one line that
//   starts with that text.
// Blank lines at the end of an output separate it from the next command and are not
// compared. A "$ " line in any other block, shell syntax beyond quotes and escapes, or an
// unclosed fence fails the test, so that no example goes unrun or is run otherwise than
// a reader would.

#include "support/cases.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path Source = QUORVEL_SOURCE_DIR;
constexpr std::string_view Prompt = "$ ";
constexpr std::string_view Program = "quorvel-kb";

struct TExample {
    std::string Name;    // "<page>_line_N", N the page's line of its "$ "
    std::string Page;    // its path from the repository root
    int Line = 0;
    std::string Command; // as the page writes it, continuations joined
    std::vector<std::string> Shown;
    std::string Error;   // a block this test cannot run as written
};

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// An example where it stands: its page and line, and a test name made of them.
TExample At(const std::string& page, int line)
{
    TExample example;
    example.Page = page;
    example.Line = line;
    for (const char c : page)
        example.Name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    example.Name += "_line_" + std::to_string(line);
    return example;
}

// One block's commands and what they print; first is the page's line of the block's first
// line.
void ReadBlock(const std::string& page, const std::vector<std::string>& block, int first,
    std::vector<TExample>& examples)
{
    for (std::size_t i = 0; i < block.size();) {
        TExample example = At(page, first + int(i));
        if (!StartsWith(block[i], std::string(Prompt) + std::string(Program) + " ")) {
            example.Error = "a command of another program, or a prompt this test does not know: " + block[i];
            examples.push_back(example);
            return;
        }
        std::string command = block[i].substr(Prompt.size());
        // A backslash before the end of the line joins the next line, as the shell does.
        while (EndsWith(command, "\\") && ++i < block.size())
            command = command.substr(0, command.size() - 1) + block[i];
        example.Command = command;
        for (++i; i < block.size() && !StartsWith(block[i], Prompt); ++i)
            example.Shown.push_back(block[i]);
        while (!example.Shown.empty() && example.Shown.back().empty())
            example.Shown.pop_back();
        if (!example.Shown.empty())
            examples.push_back(example);
    }
}

void ReadExamples(const std::string& page, std::vector<TExample>& examples)
{
    std::ifstream in(Source / page);
    std::vector<std::string> block;
    int fence = 0; // the page's line of the open fence, 0 outside a block
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!StartsWith(line, "```")) {
            if (fence != 0)
                block.push_back(line);
            continue;
        }
        if (fence == 0) {
            fence = number;
            continue;
        }
        if (!block.empty() && StartsWith(block.front(), std::string(Prompt) + std::string(Program)))
            ReadBlock(page, block, fence + 1, examples);
        else if (std::any_of(block.begin(), block.end(), [](const std::string& l) { return StartsWith(l, Prompt); })) {
            // A prompt below the first line would be an example that nothing runs.
            examples.push_back(At(page, fence));
            examples.back().Error = "a block with a \"$ \" line that does not start with \"$ quorvel-kb\"";
        }
        block.clear();
        fence = 0;
    }
    if (fence != 0) {
        examples.push_back(At(page, fence));
        examples.back().Error = "a fence that is never closed";
    }
}

// The README and every page of docs/ (a page added there is read without a word here).
std::vector<std::string> Pages()
{
    std::vector<std::string> pages{"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(Source / "docs"))
        if (entry.path().extension() == ".md")
            pages.push_back("docs/" + entry.path().filename().string());
    std::sort(pages.begin() + 1, pages.end());
    return pages;
}

std::vector<TExample> ReadExamples()
{
    std::vector<TExample> examples;
    for (const std::string& page : Pages())
        ReadExamples(page, examples);
    return examples;
}

// The words of a command as the shell splits them: blanks between words, '…' and "…"
// quoting, a backslash escaping one character. Anything else the shell would act on is
// refused, so that no example means one thing to a reader and another to this test.
std::optional<std::vector<std::string>> Words(std::string_view command, std::string& error)
{
    const auto refuse = [&error](const std::string& why) -> std::optional<std::vector<std::string>> {
        error = why;
        return std::nullopt;
    };
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (c == '\'') {
            const std::size_t end = command.find('\'', i + 1);
            if (end == std::string_view::npos)
                return refuse("an unclosed ' quote");
            word += command.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                if (command[i] == '$' || command[i] == '`')
                    return refuse(std::string("shell expansion in quotes: ") + command[i]);
                if (command[i] == '\\' && i + 1 < command.size() && std::string_view("\"\\").find(command[i + 1]) != std::string_view::npos)
                    ++i;
                word += command[i];
            }
            if (i == command.size())
                return refuse("an unclosed \" quote");
        } else if (std::string_view("|&;<>()$`*?[]{}~#!").find(c) != std::string_view::npos) {
            return refuse(std::string("shell syntax this test does not run: ") + c);
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

struct TShownLine {
    enum { Exact, Prefix, Run } Kind = Exact;
    std::string Text;        // the line, or the prefix that a cut line keeps
    std::size_t Indent = 0;  // of a Run
};

TShownLine Pattern(const std::string& line)
{
    for (std::string_view cut : {"...", "…"}) {
        if (!EndsWith(line, cut))
            continue;
        const std::string kept = line.substr(0, line.size() - cut.size());
        if (kept.find_first_not_of(' ') == std::string::npos)
            return {TShownLine::Run, {}, kept.size()};
        return {TShownLine::Prefix, kept, 0};
    }
    return {TShownLine::Exact, line, 0};
}

bool Fits(const TShownLine& shown, const std::string& line)
{
    switch (shown.Kind) {
    case TShownLine::Exact:
        return line == shown.Text;
    case TShownLine::Prefix:
        return StartsWith(line, shown.Text);
    case TShownLine::Run:
        return line.find_first_not_of(' ') >= shown.Indent;
    }
    return false;
}

struct TComparison {
    bool Same = false;
    std::string Diff; // "  " as shown, ". " under a "...", "- " shown only, "+ " printed only
};

// The fewest lines to drop from the page's and add from the output to make them match,
// found over every way the runs can be cut; the diff shows that alignment.
TComparison Compare(const std::vector<std::string>& shown, const std::string& output)
{
    const std::vector<std::string> printed = Lines(output);
    std::vector<TShownLine> patterns;
    for (const std::string& line : shown)
        patterns.push_back(Pattern(line));
    const std::size_t m = patterns.size();
    const std::size_t n = printed.size();
    // cost[i][j]: the edits to match patterns i.. with printed lines j..
    std::vector<std::vector<std::size_t>> cost(m + 1, std::vector<std::size_t>(n + 1, 0));
    for (std::size_t i = m + 1; i-- > 0;) {
        for (std::size_t j = n + 1; j-- > 0;) {
            if (i == m) {
                cost[i][j] = n - j;
                continue;
            }
            const bool run = patterns[i].Kind == TShownLine::Run;
            std::size_t best = cost[i + 1][j] + (run ? 0 : 1);
            if (j < n) {
                best = std::min(best, cost[i][j + 1] + 1);
                if (run && Fits(patterns[i], printed[j]))
                    best = std::min(best, cost[i][j + 1]);
                if (!run && Fits(patterns[i], printed[j]))
                    best = std::min(best, cost[i + 1][j + 1]);
            }
            cost[i][j] = best;
        }
    }
    TComparison comparison;
    const bool endsInNewline = output.empty() || output.back() == '\n';
    comparison.Same = cost[0][0] == 0 && endsInNewline;
    std::size_t i = 0;
    std::size_t j = 0;
    bool runShown = false; // the "..." line of the run at i, shown where it starts
    while (i < m || j < n) {
        const bool run = i < m && patterns[i].Kind == TShownLine::Run;
        if (i < m && j < n && run && Fits(patterns[i], printed[j]) && cost[i][j] == cost[i][j + 1]) {
            if (!std::exchange(runShown, true))
                comparison.Diff += "  " + shown[i] + "\n";
            comparison.Diff += ". " + printed[j++] + "\n";
        } else if (i < m && j < n && !run && Fits(patterns[i], printed[j]) && cost[i][j] == cost[i + 1][j + 1]) {
            comparison.Diff += "  " + printed[j++] + "\n";
            ++i;
        } else if (i < m && cost[i][j] == cost[i + 1][j] + (run ? 0 : 1)) {
            if (!run)
                comparison.Diff += "- " + shown[i] + "\n";
            else if (!std::exchange(runShown, false))
                comparison.Diff += "  " + shown[i] + "\n";
            ++i;
        } else {
            comparison.Diff += "+ " + printed[j++] + "\n";
        }
    }
    if (!endsInNewline)
        comparison.Diff += "\\ no newline at the end of the output\n";
    return comparison;
}

class PageExample : public testing::TestWithParam<TExample> {};

TEST_P(PageExample, PrintsWhatThePageShows)
{
    const TExample& example = GetParam();
    ASSERT_TRUE(example.Error.empty()) << example.Page << " line " << example.Line << ": " << example.Error;
    std::string error;
    const std::optional<std::vector<std::string>> words = Words(example.Command, error);
    ASSERT_TRUE(words) << example.Page << " line " << example.Line << ": " << error << "\n  " << example.Command;
    ASSERT_FALSE(words->empty());
    ASSERT_EQ(words->front(), Program);
    // The pages' paths are relative to the repository root.
    ASSERT_EQ(::chdir(QUORVEL_SOURCE_DIR), 0);
    const TRun run = Kb({words->begin() + 1, words->end()});
    ASSERT_GE(run.Status, 0) << "quorvel-kb did not exit normally: " << example.Command;
    const TComparison comparison = Compare(example.Shown, run.Out + run.Err);
    EXPECT_TRUE(comparison.Same) << example.Page << " line " << example.Line << ": $ " << example.Command
                                 << "\nexits with " << run.Status << " and prints other than the page shows"
                                 << " (- the page only, + the output only, . a line its \"...\" stands for):\n"
                                 << comparison.Diff;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageExample, testing::ValuesIn(ReadExamples()), testcases::NameOfCase);

// Pages rewritten so that no block is found any more would leave nothing to run, and the
// tool's reference is where its examples stand.
TEST(PageExamples, AreFound)
{
    const std::vector<TExample> examples = ReadExamples();
    EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
        [](const TExample& e) { return e.Page == "docs/quorvel-kb.md"; }))
        << "no block of docs/quorvel-kb.md starts with \"$ quorvel-kb\"";
}

struct TCutCase {
    const char* Name;
    std::vector<std::string> Shown;
    std::string Printed;
    bool Same;
};

class ExampleCut : public testing::TestWithParam<TCutCase> {};

TEST_P(ExampleCut, MatchesOnlyWhatTheRuleSays)
{
    const TCutCase& c = GetParam();
    const TComparison comparison = Compare(c.Shown, c.Printed);
    EXPECT_EQ(comparison.Same, c.Same) << comparison.Diff;
}

const TCutCase CutCases[] = {
    {"every_line_as_shown", {"a", "  b"}, "a\n  b\n", true},
    {"a_changed_line", {"a", "b"}, "a\nc\n", false},
    {"a_line_the_page_lacks", {"a"}, "a\nb\n", false},
    {"a_line_the_output_lacks", {"a", "b"}, "a\n", false},
    {"no_newline_at_the_end", {"a"}, "a", false},
    {"a_run_of_none", {"a", "...", "b"}, "a\nb\n", true},
    {"a_run_of_several", {"a", "...", "b"}, "a\nx\n  y\nb\n", true},
    {"a_run_to_the_end", {"a", "…"}, "a\nx\ny\n", true},
    {"a_run_still_needs_what_follows", {"a", "...", "b"}, "a\nx\n", false},
    {"an_indented_run_takes_indented_lines", {"a", "  ...", "b"}, "a\n  x\n    y\nb\n", true},
    {"an_indented_run_stops_at_the_margin", {"a", "  ...", "b"}, "a\n  x\ny\nb\n", false},
    {"a_cut_line_takes_its_continuation", {"a: 1 2...", "b"}, "a: 1 2 3\nb\n", true},
    {"a_cut_line_keeps_its_start", {"a: 1 2…"}, "a: 1 3\n", false},
    {"a_cut_line_is_one_line", {"a: ..."}, "a: 1\na: 2\n", false},
};

INSTANTIATE_TEST_SUITE_P(Rule, ExampleCut, testing::ValuesIn(CutCases), testcases::NameOfCase);

struct TWordsCase {
    const char* Name;
    std::string Command;
    std::optional<std::vector<std::string>> Words;
};

class ExampleCommand : public testing::TestWithParam<TWordsCase> {};

TEST_P(ExampleCommand, SplitsAsTheShellDoes)
{
    std::string error;
    EXPECT_EQ(Words(GetParam().Command, error), GetParam().Words) << error;
}

const TWordsCase WordsCases[] = {
    {"blanks_between_words", "quorvel-kb  dump\tx.dat", std::vector<std::string>{"quorvel-kb", "dump", "x.dat"}},
    {"quotes_keep_blanks", R"(a "b c" 'd "e' f\ g)", std::vector<std::string>{"a", "b c", "d \"e", "f g"}},
    {"escapes_in_double_quotes", R"(a "\"b\\" "\x")", std::vector<std::string>{"a", "\"b\\", "\\x"}},
    {"a_redirection_is_refused", "quorvel-kb graph x.dat > x.dot", std::nullopt},
    {"a_variable_is_refused", R"(quorvel-kb dump "$HOME/x.dat")", std::nullopt},
    {"an_unclosed_quote_is_refused", R"(quorvel-kb dump "x.dat)", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Shell, ExampleCommand, testing::ValuesIn(WordsCases), testcases::NameOfCase);

} // namespace
