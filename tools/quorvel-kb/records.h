#pragma once
// The records of a knowledge-base file as they stand, before the load makes facts and
// rules of them: what dump, check and graph look at; and the writing of a new file,
// also to the standard output or a device.

#include "kb/kbfile.h"

#include <string>
#include <vector>

namespace kbtool {

// More records than any knowledge base holds by far: reading stops after these, so a
// huge file costs no more than a base would.
inline constexpr std::size_t MaxRecordsRead = 10000;

// The records of the file at path, at most MaxRecordsRead of them, as
// kb::ReadBaseRecords reads them.
kb::TBaseRead ReadRecords(const std::string& path);

// The message for a file that goes on past MaxRecordsRead records.
std::string TooLongText();

// Writes the records: "-", or a name that stands for the standard output, to standard
// output; a pipe or a character device as a stream; anything else through the record
// file's save (kb::WriteBaseRecords), which replaces a file only once the new one is
// complete. Raises files::EInOutError on failure.
void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records);

// The whole of a text file, at most maxBytes of it; raises files::EInOutError when it
// cannot be read, and sets tooLong when it goes on past maxBytes.
std::string ReadText(const std::string& path, std::size_t maxBytes, bool& tooLong);

} // namespace kbtool
