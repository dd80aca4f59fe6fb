#pragma once
// The records of a knowledge-base file as they stand, before the load makes facts and
// rules of them: what dump and check look at.

#include "kb/kbfile.h"

#include <optional>
#include <string>
#include <vector>

namespace kbtool {

struct TRecordRead {
    std::vector<kb::TKbRecord> Records; // every complete record, in file order
    std::optional<std::string> Error;   // the error that ended the reading early
};

// Raises platform::EInOutError when the file cannot be opened.
TRecordRead ReadRecords(const std::string& path);

// Writes the records as a new file that replaces path only once it is complete.
// Raises platform::EInOutError on failure.
void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records);

} // namespace kbtool
