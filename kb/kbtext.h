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
