#include "records.h"

#include "platform/typedfile.h"

namespace kbtool {

TRecordRead ReadRecords(const std::string& path)
{
    TRecordRead read;
    platform::TRecordFile file(kb::KbRecordSize);
    file.Reset(path);
    try {
        while (!file.Eof()) {
            kb::TKbBytes bytes;
            file.Read(bytes.data());
            read.Records.push_back(kb::DecodeRecord(bytes));
        }
        file.Close();
    } catch (const platform::EInOutError& error) {
        read.Error = error.what();
    }
    return read;
}

void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records)
{
    platform::TRecordFile file(kb::KbRecordSize);
    file.Rewrite(path);
    for (const kb::TKbRecord& record : records) {
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        file.Write(bytes.data());
    }
    file.Close();
}

} // namespace kbtool
