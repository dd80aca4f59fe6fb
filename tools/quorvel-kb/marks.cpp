/*
 * Reads the marks that declare warnings of a check as meant, and turns the warnings they answer
 * into notes. ParseMarks takes the text line by line and hands each line that is neither blank nor
 * a comment to ParseMark, stopping at the first bad one. ApplyMarks then changes the list of
 * problems in place, matching by kind and first Id, and adds a warning for each marked Id that
 * nothing answered.
 */
#include "marks.h"
#include "messages.h"
#include "warnings.h"

#include "kb/cp1251.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kbtool {

namespace {

// The carriage return is among them, so one left at the end of a line does not become part of the
// reason.
constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // For " \tab " first is 2 and the last non-blank is at 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The line's mark; false with message set when it is not one.
bool ParseMark(std::string_view line, TMark& mark, std::string& message)
{
    // The first colon divides the line, so the reason may hold colons of its own.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        message = Say("expected \"KIND ID ...: why\", with a colon before the reason");
        return false;
    }
    mark.Reason = std::string(Trimmed(line.substr(colon + 1)));
    std::string_view words = line.substr(0, colon);
    std::vector<std::string_view> tokens;
    while (!(words = Trimmed(words)).empty()) {
        // The last word has no blank after it; min turns npos into the length of the rest.
        const std::size_t end = std::min(words.find_first_of(Blanks), words.size());
        tokens.push_back(words.substr(0, end));
        words.remove_prefix(end);
    }
    if (tokens.empty()) {
        message = Say("expected the kind of a warning before the colon");
        return false;
    }
    mark.Kind = std::string(tokens.front());
    if (!IsWarningKind(mark.Kind)) {
        message = IsCheckKind(mark.Kind) ? Say("{1} is an error, which cannot be marked", {mark.Kind})
                                         : Say("no warning is called {1}; the warnings: {2}", {mark.Kind, WarningKindList()});
        return false;
    }
    if (tokens.size() < 2) {
        message = Say("expected the Id of a fact after {1}", {mark.Kind});
        return false;
    }
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        std::int32_t id = 0;
        const std::string_view token = tokens[k];
        const auto [end, fault] = std::from_chars(token.data(), token.data() + token.size(), id);
        // Both tests are needed: fault catches a token without digits or a number beyond 32 bits,
        // end catches "12a", which parses as 12 and stops at the "a".
        if (fault != std::errc() || end != token.data() + token.size()) {
            message = Say("expected the Id of a fact, a whole number, found \"{1}\"", {std::string(token)});
            return false;
        }
        mark.Ids.push_back(id);
    }
    if (mark.Reason.empty()) {
        message = Say("the mark says not why: give the reason after the colon");
        return false;
    }
    return true;
}

} // namespace

// The ending is dropped in any case of letters: "kb/a.DAT" gives "kb/a.marks", "kb/a.txt" gives
// "kb/a.txt.marks".
std::string MarksPathOf(const std::string& basePath)
{
    constexpr std::string_view Dat = ".dat";
    const std::size_t slash = basePath.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    std::string path = basePath;
    // At least one character must stand before the ending: "kb/.dat" has 7 bytes where 3 + 4 + 1
    // are needed, and keeps its whole name.
    if (path.size() >= name + Dat.size() + 1) {
        std::string tail = path.substr(path.size() - Dat.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (tail == Dat)
            path.erase(path.size() - Dat.size());
    }
    return path + ".marks";
}

// On failure, marks still holds those read before the bad line, and error has its number and
// message.
bool ParseMarks(std::string_view text, std::vector<TMark>& marks, kb::TTextError& error)
{
    marks.clear();
    kb::TTextLines lines(text);
    for (std::string_view line; lines.Next(line);) {
        // Tested before comments are skipped, so a comment must be valid UTF-8 too.
        if (!kb::ValidUtf8(line)) {
            error = {lines.Number(), Say("the line is not valid UTF-8")};
            return false;
        }
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        TMark mark;
        mark.Line = lines.Number();
        if (!ParseMark(trimmed, mark, error.Message)) {
            error.Line = mark.Line;
            return false;
        }
        marks.push_back(std::move(mark));
    }
    return true;
}

// Each Id of a mark is answered on its own, so one mark may silence one warning and be stale for
// another Id.
void ApplyMarks(std::vector<TProblem>& problems, const std::vector<TMark>& marks, const std::string& file,
    const std::vector<std::string>& allowed)
{
    std::vector<TProblem> stale;
    for (const TMark& mark : marks) {
        for (const std::int32_t id : mark.Ids) {
            bool answered = false;
            for (TProblem& problem : problems)
                if (problem.Level == TLevel::Warning && problem.Kind == mark.Kind && !problem.Ids.empty()
                    && problem.Ids.front() == id) {
                    // No longer a warning from here on, so a second mark of the same kind and Id
                    // finds nothing to answer and is stale.
                    problem.Level = TLevel::Note;
                    problem.Mark = file + ":" + std::to_string(mark.Line) + ": " + mark.Reason;
                    answered = true;
                }
            if (!answered)
                stale.push_back({"stale-mark", {id},
                    Say("a mark that no warning answers: the base has changed, or the mark names the wrong fact"),
                    Say("{1}:{2}: {3} on Id {4}", {file, std::to_string(mark.Line), mark.Kind, std::to_string(id)}),
                    TLevel::Warning, {}});
        }
    }
    // Runs after the marks, so a warning that a mark answered keeps the reason written there.
    for (TProblem& problem : problems)
        if (problem.Level == TLevel::Warning
            && std::find(allowed.begin(), allowed.end(), problem.Kind) != allowed.end()) {
            problem.Level = TLevel::Note;
            problem.Mark = Say("allowed on the command line");
        }
    // Added last, so that neither a mark nor an allowed kind can turn them into notes.
    problems.insert(problems.end(), stale.begin(), stale.end());
}

} // namespace kbtool
