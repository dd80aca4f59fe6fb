// Any bytes as a cases file of quorvel-kb test: a file is either refused with a line
// inside it (0 for one that holds no case), or read into cases that each expect
// something, whose statements lie on lines of the file in order, and whose names fit a
// fact's name.
#include "tools/quorvel-kb/casesfile.h"

#include "kb/cp1251.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

int Lines(std::string_view text)
{
    int lines = 1;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

// A name as the cases file gives it: UTF-8 that Windows-1251 holds, 40 characters at most.
bool FitsAName(const std::string& utf8)
{
    std::string bytes;
    return kb::Utf8ToCp1251(utf8, bytes) && bytes.size() <= std::size_t(TName::MaxLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = Lines(text);
    std::vector<kbtool::TCase> cases;
    kb::TTextError error;
    if (!kbtool::ParseCases(text, cases, error)) {
        Require(error.Line >= 0 && error.Line <= lines);
        Require(!error.Message.empty());
        return 0;
    }
    Require(!cases.empty());
    int last = 0;
    for (const kbtool::TCase& testCase : cases) {
        Require(testCase.Line > last && testCase.Line <= lines);
        Require(kb::ValidUtf8(testCase.Title));
        Require(!testCase.Expectations.empty());
        last = testCase.Line;
        for (const kbtool::TCaseChoice& choice : testCase.Choices) {
            Require(choice.Line > testCase.Line && choice.Line <= lines);
            Require(FitsAName(choice.Name));
        }
        for (const kbtool::TExpectation& expected : testCase.Expectations) {
            Require(expected.Line > testCase.Line && expected.Line <= lines);
            const bool names = expected.Kind != kbtool::TExpect::Confirmed && expected.Kind != kbtool::TExpect::Message;
            for (const std::string& name : expected.Texts)
                Require(!names || FitsAName(name));
            Require(expected.Kind != kbtool::TExpect::Network || expected.Texts.size() == 1);
        }
        // Cases do not overlap: the next one starts after every statement of this one.
        for (const kbtool::TCaseChoice& choice : testCase.Choices)
            last = std::max(last, choice.Line);
        for (const kbtool::TExpectation& expected : testCase.Expectations)
            last = std::max(last, expected.Line);
    }
    return 0;
}
