#pragma once
// What the tests of quorvel-kb's commands share: the sample base, the JSON that a command
// prints, a base written from records, and a fixture with a temporary folder.

#include "filetest.h"
#include "odd_base.h"
#include "tool_run.h"

#include "kb/kbfile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

namespace kbtest {

inline const std::string Examples = QUORVEL_EXAMPLES;
inline const std::string LanTxt = Examples + "/lan.txt";
inline const std::string LanDat = Examples + "/lan.dat";

// The one JSON object on one line that a command printed.
inline QJsonObject Json(const TRun& run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
    EXPECT_TRUE(document.isObject());
    EXPECT_EQ(run.Out.back(), '\n');
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << "one object on one line";
    return document.object();
}

inline QJsonObject ParseObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

inline void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records,
    const std::string& tail = {})
{
    WriteBytes(path, oddbase::Bytes(records) + tail);
}

// Simple facts with the Ids 1 to count.
inline std::vector<kb::TKbRecord> Components(int count)
{
    std::vector<kb::TKbRecord> records;
    for (int id = 1; id <= count; ++id)
        records.push_back(oddbase::Record(id, "c" + std::to_string(id)));
    return records;
}

class QuorvelKbTest : public testing::Test {
protected:
    TTempDir Dir;
};

} // namespace kbtest
