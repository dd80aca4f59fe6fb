/*
 * Turns knowledge-base records into lines of UTF-8 text and reads such text back into records. For
 * writing, FormatBaseText derives each record's keyword from its Count and IsGoal and escapes its
 * name. For reading, ParseBaseText takes lines from TTextLines, checks that each is valid UTF-8,
 * reads the keyword with a TTextLexer and passes that same lexer to a TRecordReader for the rest.
 * The lexer's position is the state they share, so tokens are taken strictly left to right. An
 * error goes up as a message, gets its line number in ParseBaseText and leaves the records empty.
 */
#include "kbtext.h"

#include "cp1251.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace kb {

namespace {

constexpr std::string_view KwComponent = "component";
constexpr std::string_view KwAssembly = "assembly";
constexpr std::string_view KwNetwork = "network";
constexpr std::string_view KwIsGoal = "isgoal";
constexpr std::string_view KwCount = "count";

constexpr std::string_view Header =
    "# Quorvel knowledge base, one fact a line in file order (quorvel-kb build/dump).\n"
    "#   component <Id> \"<name>\"\n"
    "#   assembly <Id> \"<name>\" = <constituent Ids>   IsGoal 0; \"isgoal N\" after the Ids for another byte\n"
    "#   network <Id> \"<name>\" = <constituent Ids>    IsGoal 1: a complete network\n";

// Bytes that a name shows as \xHH: controls, and characters that look like nothing.
bool ShownEscaped(unsigned char byte)
{
    // 0x98 has no character in Windows-1251, 0xA0 is the no-break space and 0xAD the soft hyphen.
    // Line feeds and carriage returns fall below 0x20, so a name cannot split its record over two
    // lines.
    return byte < 0x20 || byte == 0x7F || byte == 0x98 || byte == 0xA0 || byte == 0xAD;
}

std::string_view KeywordOf(const TKbRecord& record)
{
    // A component line has no place for constituents or an IsGoal byte. So a Count of 1 with
    // IsGoal 0 is written as an assembly, and so is a Count of 0 with IsGoal 5.
    if (record.Count <= 0 && record.IsGoal == 0)
        return KwComponent;
    return record.IsGoal == 1 ? KwNetwork : KwAssembly;
}

std::string QuotedName(const TName& name)
{
    return '"' + EscapedName(name) + '"';
}

std::string CodePointName(char32_t cp)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    // Takes digits from the low end and puts each in front, filling up to four: 0x41 gives U+0041,
    // while 0x1F600 keeps its five digits.
    for (char32_t rest = cp; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), Hex[rest & 0xF]);
    return "U+" + digits;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TTextLexer::TTextLexer(std::string_view line, std::size_t longest)
    : Line(line)
    , Longest(longest)
{
}

bool TTextLexer::Next(TTextToken& token)
{
    while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t'))
        ++At;
    token = {};
    // At does not move here, so a further call after the end gives End again.
    if (At == Line.size() || Line[At] == '#')
        return true;
    if (Line[At] == '=') {
        ++At;
        token.Kind = TTextToken::Equals;
        return true;
    }
    if (Line[At] == '"')
        return QuotedName(token);
    // A word also ends where a quote, "=" or "#" follows without a space: 7=3#x gives 7, "=", 3
    // and the end.
    const std::size_t start = At;
    while (At < Line.size() && Line[At] != ' ' && Line[At] != '\t' && Line[At] != '"' && Line[At] != '='
        && Line[At] != '#')
        ++At;
    token.Kind = TTextToken::Word;
    token.Text = std::string(Line.substr(start, At - start));
    return true;
}

// Called with At on the opening quote and leaves it just past the closing one. Inside the quotes
// "#" and "=" are ordinary characters, because only a quote or a backslash is treated specially.
bool TTextLexer::QuotedName(TTextToken& token)
{
    token.Kind = TTextToken::Name;
    ++At;
    while (true) {
        if (At == Line.size()) {
            Error = "the name has no closing quote";
            return false;
        }
        const char c = Line[At];
        if (c == '"') {
            ++At;
            break;
        }
        if (c == '\\') {
            if (!Escape(token.Text))
                return false;
        } else {
            // NextCodePoint moves At past the character, so its start is kept for the error
            // message.
            const std::size_t from = At;
            const char32_t cp = *NextCodePoint(Line, At); // the line is valid UTF-8
            const int byte = UnicodeToCp1251(cp);
            if (byte < 0) {
                Error = "the name holds " + std::string(Line.substr(from, At - from)) + " (" + CodePointName(cp)
                    + "), which Windows-1251 cannot hold";
                return false;
            }
            token.Text += static_cast<char>(byte);
        }
    }
    // Measured once the escapes are resolved, so \x41 counts as one character, and after the
    // closing quote, so the message gives the full length. With the default Longest,
    // TName::FromBytes then has nothing to cut off.
    if (token.Text.size() > Longest) {
        Error = "the name has " + std::to_string(token.Text.size()) + " characters; at most "
            + std::to_string(Longest) + " fit";
        return false;
    }
    return true;
}

bool TTextLexer::Escape(std::string& bytes)
{
    // At is on the backslash. When that is the last character of the line, kind becomes '\0' and
    // ends in the unknown-escape error instead of a read past the line.
    const char kind = At + 1 < Line.size() ? Line[At + 1] : '\0';
    if (kind == '"' || kind == '\\') {
        bytes += kind;
        At += 2;
        return true;
    }
    if (kind == 'x') {
        const int high = At + 2 < Line.size() ? HexDigit(Line[At + 2]) : -1;
        const int low = At + 3 < Line.size() ? HexDigit(Line[At + 3]) : -1;
        if (high < 0 || low < 0) {
            Error = "\\x in a name takes two hex digits";
            return false;
        }
        // For \xA0 this is 10 * 16 + 0 = 160. The byte goes in as it is, without passing through
        // UnicodeToCp1251.
        bytes += static_cast<char>(high * 16 + low);
        At += 4;
        return true;
    }
    Error = "unknown escape in the name: only \\\", \\\\ and \\xHH are known";
    return false;
}

std::string ShownToken(const TTextToken& token)
{
    switch (token.Kind) {
    case TTextToken::Word:
        return "\"" + token.Text + "\"";
    case TTextToken::Name:
        return "a name in quotes";
    case TTextToken::Equals:
        return "\"=\"";
    case TTextToken::End:
        break;
    }
    return "the end of the line";
}

TTextLines::TTextLines(std::string_view text)
    : Text(text)
{
    // Left in place, the mark would become part of the first word, and a keyword there would not
    // be recognised.
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (Text.substr(0, Bom.size()) == Bom)
        At = Bom.size();
}

bool TTextLines::Next(std::string_view& line)
{
    if (At >= Text.size())
        return false;
    ++Count;
    // The lines are views into the caller's text, which must outlive them. A line feed at the very
    // end starts no further line: "a\nb" and "a\nb\n" both give two.
    const std::size_t end = Text.find('\n', At);
    line = Text.substr(At, end == std::string_view::npos ? std::string_view::npos : end - At);
    At = end == std::string_view::npos ? Text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

namespace {

// A whole number in decimal, with an optional minus sign, within [least, most].
std::optional<std::int64_t> WholeNumber(const std::string& word, std::int64_t least, std::int64_t most)
{
    std::int64_t value = 0;
    const char* const end = word.data() + word.size();
    // from_chars skips no spaces and takes no plus sign, and it reports a value beyond 64 bits as
    // an error. Comparing stop with end refuses 12a, where it stops at the a.
    const auto [stop, fault] = std::from_chars(word.data(), end, value);
    if (fault != std::errc() || stop != end || value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> IdOf(const std::string& word)
{
    const auto value = WholeNumber(word, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::string NotAnId(const TTextToken& token)
{
    return ShownToken(token) + " is not an Id: an Id is a whole number from -2147483648 to 2147483647";
}

// Reads one line that holds a record, after its keyword, a clause at a time. Each
// clause starts at its first token, already read into Token, and ends having read the
// token after it; false with Message set where the line is not well-formed.
class TRecordReader {
public:
    TRecordReader(TTextLexer& lexer, const std::string& keyword, TKbRecord& record)
        : Lexer(lexer)
        , Keyword(keyword)
        , Record(record)
    {
    }

    bool Read()
    {
        // The first clause to fail ends the chain, so its Message is the one reported.
        if (!Next() || !Id() || !Name())
            return false;
        return Keyword == KwComponent ? ComponentEnd() : Constituents();
    }

    std::string Message;

private:
    bool Next()
    {
        if (Lexer.Next(Token))
            return true;
        Message = Lexer.Error;
        return false;
    }

    bool Fail(std::string message)
    {
        Message = std::move(message);
        return false;
    }

    bool AtWord(std::string_view word) const { return Token.Kind == TTextToken::Word && Token.Text == word; }

    // <Id>
    bool Id()
    {
        if (Token.Kind != TTextToken::Word)
            return Fail("expected the Id after \"" + Keyword + "\", found " + ShownToken(Token));
        const auto id = IdOf(Token.Text);
        if (!id)
            return Fail(NotAnId(Token));
        Record.Id = *id;
        return Next();
    }

    // "<name>"
    bool Name()
    {
        if (Token.Kind != TTextToken::Name)
            return Fail("expected the name in double quotes after the Id, found " + ShownToken(Token));
        Record.Name = TName::FromBytes(Token.Text);
        return Next();
    }

    // count N: a negative Count, in place of the constituents.
    bool NegativeCount()
    {
        if (!Next())
            return false;
        const auto count = Token.Kind == TTextToken::Word
            ? WholeNumber(Token.Text, std::numeric_limits<std::int32_t>::min(), -1)
            : std::nullopt;
        if (!count)
            return Fail("expected a negative Count after \"count\", found " + ShownToken(Token)
                + ": a Count of 0 to 10 is written as the constituents");
        Record.Count = static_cast<std::int32_t>(*count);
        return Next();
    }

    // A component's line after its name: nothing, or count N.
    bool ComponentEnd()
    {
        // When the word is not "count", nothing is read and Token still holds what followed the
        // name, for the checks below.
        if (AtWord(KwCount) && !NegativeCount())
            return false;
        if (Token.Kind == TTextToken::End)
            return true;
        return Fail(Token.Kind == TTextToken::Equals ? "a component has no constituents: write \"assembly\" or \"network\""
                                                 : "unexpected " + ShownToken(Token) + " after the name");
    }

    // = <Id> <Id> ..., or = count N; then isgoal N or the end of the line.
    bool Constituents()
    {
        if (Token.Kind != TTextToken::Equals)
            return Fail("expected \"=\" and the constituents after the name, found " + ShownToken(Token));
        // The keyword settles IsGoal first; a closing isgoal clause can replace it, for an
        // assembly only.
        Record.IsGoal = Keyword == KwNetwork ? 1 : 0;
        if (!Next())
            return false;
        // "isgoal" and "count" end the list; another word goes to Part, which reports it if it is
        // not an Id. The list may be empty, which leaves Count at 0.
        while (Token.Kind == TTextToken::Word && !AtWord(KwIsGoal) && !AtWord(KwCount))
            if (!Part())
                return false;
        // Noted before the clause is read, because reading it moves Token past the word and the
        // last message depends on it.
        const bool counted = AtWord(KwCount);
        if (counted && !CountInPlaceOfParts())
            return false;
        if (Token.Kind == TTextToken::End)
            return true;
        if (AtWord(KwIsGoal))
            return IsGoal();
        return Fail("unexpected " + ShownToken(Token) + (counted ? " after the Count" : " among the constituents"));
    }

    // One constituent's Id.
    bool Part()
    {
        const auto part = IdOf(Token.Text);
        if (!part)
            return Fail(NotAnId(Token));
        // An eleventh Id would go to Parts[11], and TTable stops the program on such an index.
        // Parts starts at 1, so Count is raised before the Id is stored: the first Id makes Count
        // 1 and fills Parts[1].
        if (Record.Count == TRule::MaxParts)
            return Fail("more than " + std::to_string(TRule::MaxParts) + " constituents");
        Record.Parts[++Record.Count] = *part;
        return Next();
    }

    bool CountInPlaceOfParts()
    {
        // Count is still 0 unless Part has stored an Id, so "= 3 count -2" is refused before the
        // -2 could replace a Count of 1.
        if (Record.Count != 0)
            return Fail("\"count\" stands in place of the constituents, not after them");
        return NegativeCount();
    }

    // isgoal N: an IsGoal byte other than a network's 1, at the end of the line.
    bool IsGoal()
    {
        if (Keyword == KwNetwork)
            return Fail("a network has IsGoal 1: \"isgoal\" goes with \"assembly\"");
        if (!Next())
            return false;
        const auto byte = Token.Kind == TTextToken::Word ? WholeNumber(Token.Text, 0, 255) : std::nullopt;
        if (!byte)
            return Fail("expected the IsGoal byte (0 to 255) after \"isgoal\", found " + ShownToken(Token));
        Record.IsGoal = static_cast<std::uint8_t>(*byte);
        if (!Next())
            return false;
        if (Token.Kind != TTextToken::End)
            return Fail("unexpected " + ShownToken(Token) + " after the IsGoal byte");
        return true;
    }

    // These refer to the caller's objects, which must outlive the reader. The lexer already stands
    // behind the keyword when Read starts.
    TTextLexer& Lexer;
    const std::string& Keyword;
    TKbRecord& Record;
    TTextToken Token;
};

} // namespace

std::string EscapedName(const TName& name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name.View()) {
        // char may be signed; without the cast a byte such as 0xA0 could be negative, and the
        // shift would then give an index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (ShownEscaped(byte)) {
            text += "\\x";
            text += Hex[byte >> 4];
            text += Hex[byte & 0xF];
        } else {
            text += Cp1251ToUtf8(std::string_view(&c, 1));
        }
    }
    return text;
}

bool RecordFitsText(const TKbRecord& record)
{
    // Negative counts fit, since they are written as "count N". For a Count of 11,
    // FormatRecordLine would ask for Parts[11] and TTable would stop the program.
    return record.Count <= TRule::MaxParts;
}

std::string FormatRecordLine(const TKbRecord& record)
{
    const std::string_view keyword = KeywordOf(record);
    std::string line = std::string(keyword) + " " + std::to_string(record.Id) + " " + QuotedName(record.Name);
    const std::string count = record.Count < 0 ? " " + std::string(KwCount) + " " + std::to_string(record.Count) : "";
    if (keyword == KwComponent)
        return line + count;
    // At most one of the two follows "=": count is empty unless Count is negative, and then the
    // loop adds no Ids. A record with Id 7, Parts 3 and 4 and IsGoal 2 ends in "= 3 4 isgoal 2".
    line += " =" + count;
    for (int m = 1; m <= record.Count; ++m)
        line += " " + std::to_string(record.Parts[m]);
    // The keyword already tells 0 from 1, so only larger bytes need the clause.
    if (record.IsGoal > 1)
        line += " " + std::string(KwIsGoal) + " " + std::to_string(record.IsGoal);
    return line;
}

std::string FormatBaseText(const std::vector<TKbRecord>& records)
{
    std::string text(Header);
    // Empty at first, so it differs from any keyword and a blank line also parts the header from
    // the first record.
    std::string_view previous;
    for (const TKbRecord& record : records) {
        const std::string_view keyword = KeywordOf(record);
        if (keyword != previous)
            text += '\n';
        previous = keyword;
        text += FormatRecordLine(record);
        text += '\n';
    }
    return text;
}

bool ParseBaseText(std::string_view text, std::vector<TKbRecord>& records, TTextError& error)
{
    records.clear();
    TTextLines lines(text);
    auto fail = [&](std::string message) {
        // The number is asked for at the moment of failure, when lines still stands at the line
        // being read.
        error = {lines.Number(), std::move(message)};
        records.clear();
        return false;
    };

    for (std::string_view line; lines.Next(line);) {
        // This has to come before the lexer, which uses the result of NextCodePoint without
        // testing it.
        if (!ValidUtf8(line))
            return fail("the line is not valid UTF-8");

        TTextLexer lexer(line);
        TTextToken keyword;
        if (!lexer.Next(keyword))
            return fail(lexer.Error);
        // Blank lines and comments, the written header among them, add no record, so a text of
        // nothing else succeeds with no records.
        if (keyword.Kind == TTextToken::End)
            continue;
        if (keyword.Kind != TTextToken::Word
            || (keyword.Text != KwComponent && keyword.Text != KwAssembly && keyword.Text != KwNetwork))
            return fail("expected \"component\", \"assembly\" or \"network\", found " + ShownToken(keyword));

        TKbRecord record;
        TRecordReader reader(lexer, keyword.Text, record);
        if (!reader.Read())
            return fail(reader.Message);
        records.push_back(record);
        // The line that takes the base past what the store holds is the one named.
        const std::vector<TOverflow> overflows = StoreOverflows(records, TOverflowScan::First);
        // Two messages are enough: TRecordReader has already refused an eleventh constituent, so
        // no Count here is above TRule::MaxParts.
        if (!overflows.empty())
            return fail(overflows.front().Kind == TOverflow::TooManyFacts
                    ? "more than " + std::to_string(MaxFacts) + " facts: the program holds no more"
                    : "more than " + std::to_string(MaxRules)
                        + " derived facts with two or more constituents: the program holds no more rules");
    }
    return true;
}

} // namespace kb
