/*
 * Turns the text of a cases file into TCase records, line by line. ParseCases gives each line its
 * own lexer and a short-lived TStatementReader; the only thing carried from line to line is the
 * vector of cases, whose last element receives the choices and expectations. A case is checked for
 * having an expectation when the next one starts, or by Finish after the last line, so Finish must
 * follow the loop. The first error stops the reading, and its line and message go back to the
 * caller. The table of kinds serves both directions, from word to kind and from kind to the
 * statement shown in reports.
 */
#include "casesfile.h"
#include "messages.h"

#include "inference/result.h"
#include "kb/cp1251.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kbtool {

namespace {

// A component chosen more often than this is a slip of the pen, not a consultation.
constexpr int MaxTimes = 1000;

using kb::TTextToken;

// A title or a message may be longer than a name.
constexpr std::size_t AnyLength = std::string::npos;

// The word after "expect" for each kind.
constexpr std::pair<const char*, TExpect> Kinds[] = {{"network", TExpect::Network}, {"needed", TExpect::Needed},
    {"missing", TExpect::Missing}, {"superfluous", TExpect::Superfluous}, {"confirmed", TExpect::Confirmed},
    {"message", TExpect::Message}};


// A token as a message names it: "component", a name in quotes, ...
std::string Shown(const TTextToken& token)
{
    // The text of a name is left out, so a message about a misplaced name does not repeat it.
    if (token.Kind == TTextToken::Name)
        return Say("a name in quotes");
    if (token.Kind == TTextToken::End)
        return Say("the end of the line");
    return kb::ShownToken(token);
}

// Reads the statements of one line after its keyword, which Token holds; false with
// Message set where the line is not well-formed.
class TStatementReader {
public:
    // Keeps references to the lexer and the cases, so both must outlive the reader.
    TStatementReader(kb::TTextLexer& line, std::vector<TCase>& cases, int number)
        : Number(number)
        , Line(line)
        , Cases(cases)
    {
    }

    // The line that an error names: this one, or that of a case that ends wrong.
    int Number;
    // Holds a meaning only after Read or Finish has returned false.
    std::string Message;

    // The caller has already taken the keyword from the lexer; the methods below fetch what
    // follows it into Token.
    bool Read(const TTextToken& keyword)
    {
        const std::string& word = keyword.Text;
        if (keyword.Kind == TTextToken::Word && word == "case")
            return Case();
        if (keyword.Kind != TTextToken::Word || (word != "component" && word != "goal" && word != "expect"))
            return Fail(Say("expected \"case\", \"component\", \"goal\" or \"expect\", found {1}", {Shown(keyword)}));
        // Choice and Expect write to Cases.back(), which needs at least one case to exist.
        if (Cases.empty())
            return Fail(Say("\"{1}\" before the first \"case\"", {word}));
        if (word == "expect")
            return Expect();
        return Choice(word == "goal");
    }

    // For the last case, once the file has been read.
    bool Finish() { return Cases.empty() ? Fail(Say("the file holds no case")) : Finished(Cases.back()); }

private:
    // Steps to the next token. A fault found by the lexer itself, not by the grammar here, becomes
    // the message.
    bool Next()
    {
        if (Line.Next(Token))
            return true;
        Message = Line.Error;
        return false;
    }

    // Returns false in every case, so that a caller can set the message and leave in one
    // statement.
    bool Fail(std::string message)
    {
        Message = std::move(message);
        return false;
    }

    // Looks at the current token without reading, so a caller must already have stepped past its
    // last part.
    bool AtEnd(const std::string& after)
    {
        if (Token.Kind == TTextToken::End)
            return true;
        return Fail(Say("unexpected {1} after {2}", {Shown(Token), after}));
    }

    // The name in Token, read; false unless it is one.
    bool Name(const std::string& after, std::string& name)
    {
        if (Token.Kind != TTextToken::Name)
            return Fail(Say("expected a name in double quotes after {1}, found {2}", {after, Shown(Token)}));
        // The lexer runs without a length limit because of titles and messages, so the limit for
        // names is kept here. The text is still CP1251, one byte a character, so its size is the
        // number of characters.
        if (Token.Text.size() > std::size_t(TName::MaxLength))
            return Fail(Say("the name has {1} characters; at most {2} fit",
                {std::to_string(Token.Text.size()), std::to_string(TName::MaxLength)}));
        name = kb::Cp1251ToUtf8(Token.Text);
        return Next();
    }

    // "* N" or "*N" after a name, if Token starts it: times is then N, otherwise 1.
    bool Times(int& times)
    {
        times = 1;
        if (Token.Kind != TTextToken::Word || Token.Text.front() != '*')
            return true;
        // "*3" arrives as one word and leaves "3"; a lone "*" leaves nothing, and the count is
        // then taken from the next token.
        std::string count = Token.Text.substr(1);
        if (count.empty()) {
            if (!Next())
                return false;
            // A token that is not a word, such as a quoted name or the end of the line, gives an
            // empty count and so the error below.
            count = Token.Kind == TTextToken::Word ? Token.Text : std::string();
        }
        const char* const end = count.data() + count.size();
        const auto [stop, fault] = std::from_chars(count.data(), end, times);
        // Comparing stop with end refuses trailing characters: "3x" parses as 3 but stops early. 0
        // and 1001 fail the range, and a number too large for int fails through fault.
        if (count.empty() || fault != std::errc() || stop != end || times < 1 || times > MaxTimes)
            return Fail(Say("expected how many times after \"*\", a whole number from 1 to {1}, found {2}",
                {std::to_string(MaxTimes), count.empty() ? Shown(Token) : "\"" + count + "\""}));
        return Next();
    }

    bool Case()
    {
        if (!Next())
            return false;
        if (Token.Kind != TTextToken::Name)
            return Fail(Say("expected the case's title in double quotes after \"case\", found {1}", {Shown(Token)}));
        // Only a new "case" shows that the previous one is over, so it is checked here, before the
        // push makes another case the last.
        if (!Cases.empty() && !Finished(Cases.back()))
            return false;
        Cases.push_back({kb::Cp1251ToUtf8(Token.Text), Number, {}, {}});
        return Next() && AtEnd(Say("the title"));
    }

    bool Choice(bool goal)
    {
        const std::string keyword = goal ? "\"goal\"" : "\"component\"";
        std::string name;
        int times = 1;
        // Only a component can have a count. After a goal's name a "* 2" is left in Token, and
        // AtEnd refuses it.
        if (!Next() || !Name(keyword, name) || (!goal && !Times(times)))
            return false;
        // The count is spelled out: component "A" * 3 adds three equal choices, all with this
        // line's number.
        for (int k = 0; k < times; ++k)
            Cases.back().Choices.push_back({goal, name, Number});
        return AtEnd(goal ? Say("the goal's name") : Say("the component"));
    }

    bool Expect()
    {
        if (!Next())
            return false;
        const auto kind = std::find_if(std::begin(Kinds), std::end(Kinds),
            [&](const auto& entry) { return Token.Kind == TTextToken::Word && Token.Text == entry.first; });
        if (kind == std::end(Kinds))
            return Fail(Say("expected \"network\", \"needed\", \"missing\", \"superfluous\", \"confirmed\" or "
                            "\"message\" after \"expect\", found {1}",
                {Shown(Token)}));
        const std::string statement = "\"expect " + std::string(kind->first) + "\"";
        TCase& current = Cases.back();
        auto expectation = std::find_if(current.Expectations.begin(), current.Expectations.end(),
            [&](const TExpectation& given) { return given.Kind == kind->second; });
        // Other kinds may be spread over several lines that add up; a network may be given once in
        // a case.
        if (expectation != current.Expectations.end() && kind->second == TExpect::Network)
            return Fail(Say("a second {1} in the case of line {2}: forward chaining names one network",
                {statement, std::to_string(current.Line)}));
        if (expectation == current.Expectations.end()) {
            current.Expectations.push_back({kind->second, Number, {}});
            // push_back may move the elements, so the iterator is taken anew, and the reference to
            // Texts below is formed only after that. Line keeps the number of the first statement
            // of its kind.
            expectation = current.Expectations.end() - 1;
        }
        std::vector<std::string>& texts = expectation->Texts;
        if (!Next())
            return false;
        switch (kind->second) {
        case TExpect::Confirmed:
            // Assigned, not appended, so a repeated "expect confirmed" still leaves one text.
            // Token already stands after the word, where AtEnd wants the end of the line.
            texts = {inference::MsgConfirmed};
            break;
        case TExpect::Message:
            // Name is not used here because it would hold the message to the length of a name.
            if (Token.Kind != TTextToken::Name)
                return Fail(Say("expected the message in double quotes after {1}, found {2}", {statement, Shown(Token)}));
            texts.push_back(kb::Cp1251ToUtf8(Token.Text));
            if (!Next())
                return false;
            break;
        case TExpect::Network: {
            std::string name;
            // Reads exactly one name; a second on the same line is refused by AtEnd.
            if (!Name(statement, name))
                return false;
            texts.push_back(name);
            break;
        }
        case TExpect::Needed:
        case TExpect::Missing:
        case TExpect::Superfluous:
            // The loop may run zero times, which leaves the list as it was: empty for a first
            // line, meaning that nothing is expected there. "A" * 2 "B" adds A, A, B.
            while (Token.Kind != TTextToken::End) {
                std::string name;
                int times = 1;
                if (!Name(statement, name) || !Times(times))
                    return false;
                texts.insert(texts.end(), std::size_t(times), name);
            }
            break;
        }
        return AtEnd(statement);
    }

    // A case that expects nothing checks nothing: a slip, said at its own line.
    bool Finished(const TCase& done)
    {
        if (!done.Expectations.empty())
            return true;
        // The error is noticed at a later line or at the end of the file, so Number is moved back
        // to the line where the case began.
        Number = done.Line;
        return Fail(Say("the case expects nothing: give it an \"expect\" line"));
    }

    kb::TTextLexer& Line;
    std::vector<TCase>& Cases;
    // The token read last and not yet dealt with; each step leaves the one after its own part
    // here.
    TTextToken Token;
};

} // namespace

// The search result is used without a test, so every TExpect value needs its entry in Kinds.
// FailureText compares statements with this text to recognise a network.
std::string ExpectStatement(TExpect kind)
{
    const auto entry = std::find_if(std::begin(Kinds), std::end(Kinds),
        [&](const auto& given) { return given.second == kind; });
    return "expect " + std::string(entry->first);
}

// On failure the cases read so far stay in the vector, so a caller must go by the result and not
// by its contents.
bool ParseCases(std::string_view text, std::vector<TCase>& cases, kb::TTextError& error)
{
    cases.clear();
    kb::TTextLines lines(text);
    for (std::string_view line; lines.Next(line);) {
        // Checked line by line and ahead of the lexer, so that the error can name the line.
        if (!kb::ValidUtf8(line)) {
            error = {lines.Number(), Say("the line is not valid UTF-8")};
            return false;
        }
        kb::TTextLexer tokens(line, AnyLength);
        TTextToken keyword;
        if (!tokens.Next(keyword)) {
            error = {lines.Number(), tokens.Error};
            return false;
        }
        // A line without any token, blank or only a comment, ends at once and gets no reader.
        if (keyword.Kind == TTextToken::End)
            continue;
        TStatementReader reader(tokens, cases, lines.Number());
        if (!reader.Read(keyword)) {
            error = {reader.Number, reader.Message};
            return false;
        }
    }
    // Finish reads no tokens, so an empty lexer is enough. The number 0 remains for a file without
    // cases, while a last case that expects nothing puts its own line in its place.
    kb::TTextLexer none({});
    TStatementReader reader(none, cases, 0);
    if (!reader.Finish()) {
        error = {reader.Number, reader.Message};
        return false;
    }
    return true;
}

} // namespace kbtool
