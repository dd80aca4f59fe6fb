// dump and build: a base as text, or as the loaded tables in JSON, and the text back.
#include "commands.h"
#include "messages.h"
#include "output.h"
#include "records.h"

#include "files/typedfile.h"
#include "kb/cp1251.h"
#include "kb/kbtext.h"

namespace kbtool {

namespace {

using nlohmann::json;

// A failed load does not end the dump: the tables are written as the load left them, with the
// reason under "error", and the status is ExitFailed. On success "error" is null, so a reader can
// rely on the key being there.
int DumpJson(const std::string& path)
{
    json error = nullptr;
    try {
        LoadBase(path);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
    }
    json facts = json::array();
    for (const TFact& fact : Facts.Used(FactCount))
        facts.push_back({{"id", fact.Id}, {"name", kb::NameToUtf8(fact.Name)}});
    json rules = json::array();
    for (const TRule& rule : Rules.Used(RuleCount)) {
        // The length comes from PartsInUse and not straight from Count, which is a value out of
        // the file.
        const auto parts = rule.Parts.Used(PartsInUse(rule.Count));
        rules.push_back({{"id", rule.Id}, {"parts", std::vector<std::int32_t>(parts.begin(), parts.end())},
            {"isgoal", int(rule.IsGoal)}});
    }
    OutJson({{"facts", facts}, {"rules", rules}, {"error", error}});
    if (error.is_null())
        return ExitOk;
    Err(path + ": " + error.get<std::string>());
    return ExitFailed;
}

} // namespace

// The text form is all or nothing: the read error, the Count of each record and the limits of the
// store are checked before anything is put out. The JSON form branches off first and makes none of
// these checks itself.
int DumpCommand(TInput& input)
{
    const std::string& path = input.Path;
    if (input.Args.Json)
        return DumpJson(path);
    kb::TBaseRead read;
    if (!ReadBase(path, read))
        return ExitFailed;
    if (read.Error) {
        // The number is that of the last record read whole: an error after 12 good records is told
        // as "after record 12".
        Err(path + ": " + Say("{1} after record {2}", {read.Error->what(), std::to_string(read.Records.size())}));
        return ExitFailed;
    }
    for (std::size_t k = 0; k < read.Records.size(); ++k) {
        const kb::TKbRecord& record = read.Records[k];
        // Records are counted from 1 in the message, so index 0 is record 1.
        if (!kb::RecordFitsText(record)) {
            Err(path + ": "
                + Say("record {1} (Id {2}) has a Count of {3}, which the text form cannot carry",
                    {std::to_string(k + 1), std::to_string(record.Id), std::to_string(record.Count)}));
            return ExitFailed;
        }
    }
    // Only whether anything overflows matters here, so the scan is asked for no more than the
    // first case.
    if (!kb::StoreOverflows(read.Records, kb::TOverflowScan::First).empty()) {
        Err(path + ": "
            + Say("more than the program holds ({1} facts, {2} derived facts); the program refuses to load it",
                {std::to_string(MaxFacts), std::to_string(MaxRules)}));
        return ExitFailed;
    }
    Out(kb::FormatBaseText(read.Records));
    return ExitOk;
}

// The source is read and parsed to its end before the target is opened, so a mistake in the text
// leaves an existing target as it was.
int BuildCommand(TInput& input)
{
    if (!input.Args.Output)
        return UsageError(input.Command, Say("missing -o FILE.dat"));
    const std::string& source = input.Path;
    const std::string& target = *input.Args.Output;
    const std::optional<std::string> text = ReadTextFile(source);
    if (!text)
        return ExitFailed;
    std::vector<kb::TKbRecord> records;
    kb::TTextError error;
    if (!kb::ParseBaseText(*text, records, error)) {
        Err(source + ":" + std::to_string(error.Line) + ": " + error.Message);
        return ExitFailed;
    }
    try {
        // The target may be "-", in which case the records go straight to the descriptor and not
        // through the held output. A target with an unfinished save is refused with the same
        // exception as a failed write, so both end in the handler below.
        WriteRecords(target, records);
    } catch (const files::EInOutError& failure) {
        Err(target + ": " + failure.what());
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace kbtool
