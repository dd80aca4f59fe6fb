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

// Raises files::EInOutError, naming the backup and how to put it back, when a save of
// path did not finish and left the old base in a backup.
void RefuseUnfinishedSave(const std::string& path);

// The records of the file at path, at most MaxRecordsRead of them, as
// kb::ReadBaseRecords reads them; refused as RefuseUnfinishedSave refuses.
kb::TBaseRead ReadRecords(const std::string& path);

// The base at path loaded into the store as the window loads it; refused as
// RefuseUnfinishedSave refuses.
void LoadBase(const std::string& path);

// The message for a file that goes on past MaxRecordsRead records.
std::string TooLongText();

// Writes the records: "-", or a name that stands for the standard output, to standard
// output; anything else through the save (files/savefile.h), which takes a pipe or a
// character device as a stream and replaces a file only once the new one is complete.
// Raises files::EInOutError on failure, and as RefuseUnfinishedSave refuses.
void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records);

// The whole of a text file, at most maxBytes of it; raises files::EInOutError when it
// cannot be read, and sets tooLong when it goes on past maxBytes.
std::string ReadText(const std::string& path, std::size_t maxBytes, bool& tooLong);

} // namespace kbtool
