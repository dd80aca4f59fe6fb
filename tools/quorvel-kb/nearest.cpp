// nearest: the networks nearest to a choice of components, as the window's checks give them.
#include "commands.h"
#include "consult.h"
#include "messages.h"
#include "output.h"
#include "nearest.h"

#include "kb/cp1251.h"

namespace kbtool {

using nlohmann::json;

// The choice goes into shared state: Choose must run before Selected is read and before Nearest is
// called, because Nearest is told only whether to take all and not which components were chosen.
int NearestCommand(TInput& input)
{
    const std::optional<std::vector<TChoice>> choices = ChoicesOf(input);
    if (!choices)
        return ExitUsage;
    if (choices->empty())
        return UsageError(input.Command, "no component chosen: choose with --component or --component-ids");

    // A refusal does not stop the command: the networks are still listed, with the refusals before
    // them, and only the exit status becomes ExitFailed.
    const std::vector<std::string> refusals = Choose(*choices);
    const auto used = Selected.Used(SelCount);
    const std::vector<std::int32_t> chosen(used.begin(), used.end());
    const bool all = input.Args.All;
    const std::vector<TNearness> list = Nearest(all);
    const int status = refusals.empty() ? ExitOk : ExitFailed;
    if (input.Args.Json) {
        json nearest = json::array();
        for (const TNearness& item : list) {
            // Index 0 stands for an Id without a fact, and the name is then null in the JSON.
            const int k = FactIndexOf(item.Id);
            nearest.push_back({{"id", item.Id}, {"name", k != 0 ? json(kb::NameToUtf8(Facts[k].Name)) : json(nullptr)},
                {"network", item.Network},
                {"distance", item.Faulty ? json(nullptr) : json(item.Distance)}, {"missing", NamesJson(item.Missing)},
                {"superfluous", NamesJson(item.Surplus)}, {"messages", item.Messages}});
        }
        OutJson({{"chosen", chosen}, {"messages", refusals}, {"nearest", nearest}});
        return status;
    }
    OutMessages(refusals);
    for (const TNearness& item : list) {
        std::string head = item.Network ? Title(item.Id) : Say("{1}, an assembly", {Title(item.Id)});
        // A faulty item has no distance to tell, so its heading stays bare here and its distance
        // is null in the JSON. Otherwise the title is wrapped, as in "X: 1 component off" or "X: 3
        // components off".
        if (!item.Faulty)
            head = SayN("{1}: {2} component off", "{1}: {2} components off", (unsigned long)(item.Distance),
                {head, std::to_string(item.Distance)});
        Out(head + "\n");
        OutList("  ", HeadingMissing, item.Missing);
        OutList("  ", HeadingSuperfluous, item.Surplus);
        OutMessages(item.Messages, "  ");
    }
    // An empty list is told on standard error and leaves the status as it is; the JSON form just
    // has an empty array.
    if (list.empty())
        Err(input.Path + ": " + (all ? Say("the base has no derived facts") : Say("the base has no networks")));
    return status;
}

} // namespace kbtool
