#pragma once
// The text form of a knowledge-base file, for keeping a base in version control: UTF-8,
// one record a line in file order, comments after '#'.
//
//   component <Id> "<name>"                    a simple fact
//   assembly <Id> "<name>" = <Id> <Id> ...     a derived fact with IsGoal 0
//   network <Id> "<name>" = <Id> <Id> ...      a derived fact with IsGoal 1
//   assembly <Id> "<name>" = <Id> ... isgoal N any other IsGoal byte (2..255)
//   component <Id> "<name>" count N            a negative Count N, which loads as a
//   network <Id> "<name>" = count N             simple fact, with IsGoal 0, 1 or
//   assembly <Id> "<name>" = count N isgoal N   another byte
//
// A name holds at most 40 Windows-1251 characters; \" \\ and \xHH (one Windows-1251
// byte) are its escapes. The text carries every field that the program writes, also of
// records with fewer than two constituents, so a file turned into text and back is the
// same byte for byte.

#include "kbfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb {

// A name in UTF-8 as the text form writes it between its quotes: \" \\ and \xHH for
// the bytes that would break a line or show as nothing. Every text output of a name.
std::string EscapedName(const TName& name);

// The lines of a text in turn, numbered from 1, each without its line end ("\n" or
// "\r\n"), a byte-order mark before the first left out.
class TTextLines {
public:
    explicit TTextLines(std::string_view text);
    // The next line; false after the last.
    bool Next(std::string_view& line);
    // The number of the line that Next gave last.
    int Number() const { return Count; }

private:
    std::string_view Text;
    std::size_t At = 0;
    int Count = 0;
};

struct TTextToken {
    enum TKind { Word, Name, Equals, End };
    TKind Kind = End;
    std::string Text; // a word as written; a name in Windows-1251
};

// Cuts one line of text (valid UTF-8, without its line end) into tokens: words, names in
// quotes with their escapes, "=", and the end, at the end of the line or at a '#'.
class TTextLexer {
public:
    // A name longer than longest bytes is an error of the line.
    explicit TTextLexer(std::string_view line, std::size_t longest = TName::MaxLength);

    // False with Error set when the line cannot be cut into tokens.
    bool Next(TTextToken& token);

    std::string Error;

private:
    bool QuotedName(TTextToken& token);
    bool Escape(std::string& bytes);

    std::string_view Line;
    std::size_t Longest;
    std::size_t At = 0;
};

// A token as an error message names it: "component", a name in quotes, ...
std::string ShownToken(const TTextToken& token);

// Whether a record can be written as text: a Count of 10 or less.
bool RecordFitsText(const TKbRecord& record);

// One line of text for a record that fits, without the line end.
std::string FormatRecordLine(const TKbRecord& record);

// The whole text of a base: a short comment on the format, then the records, with a
// blank line where the kind of record changes. Every record must fit.
std::string FormatBaseText(const std::vector<TKbRecord>& records);

struct TTextError {
    int Line = 0;        // from 1
    std::string Message; // English, UTF-8
};

// Reads a text into records; false at the first line that is not well-formed, or that
// the program's tables could not hold, with error naming it.
bool ParseBaseText(std::string_view text, std::vector<TKbRecord>& records, TTextError& error);

} // namespace kb
