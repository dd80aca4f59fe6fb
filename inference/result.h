#pragma once
// The evaluation of the Result command, without the window: which kind of consultation
// the choice asks for, the chaining it runs, and what the window then shows. The main
// window empties its answer lists, moves the outcome into them and into Label7, shows
// the message, ends the consultation and shows the confirmation when it may follow.

#include "choice.h"
#include "kb/variables.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace inference {

// Texts in UTF-8.
inline constexpr const char* CaptionNetworkBuilt = "Сеть собранная из указанных компонентов";
inline constexpr const char* CaptionComponentsNeeded = "Необходимые компоненты";
inline constexpr const char* MsgCannotBuild = "Невозможно собрать сеть из указанных компонентов";
inline constexpr const char* MsgNoConditions = "Условия не заданы";
inline constexpr const char* MsgConfirmed = "Гипотеза подтверждена";

// Most reduction steps the hypothesis check takes: a base whose assemblies share empty
// assemblies many times over would otherwise keep the command busy for ages.
inline constexpr std::int64_t MaxReductionSteps = 4096;

struct TResultOutcome {
    std::vector<TName> Network; // lbneobh: the network found or the components needed
    std::vector<TName> Missing; // lbout
    std::vector<TName> Surplus; // lblish
    std::string Caption;        // Label7's new caption; empty when it keeps its own
    std::string Message;        // shown while the choice is still on view; may be empty
    bool ConfirmAllowed = true;

    // Whether "Гипотеза подтверждена" follows the end of the consultation.
    bool Confirms() const { return ConfirmAllowed && Network.empty() && Missing.empty() && Surplus.empty(); }
};

// Appends the Name of every fact whose Id is id, facts in table order.
void LookUpNames(std::int32_t id, std::vector<TName>& names);
// The same for each id in order.
std::vector<TName> LookUpNames(std::span<const std::int32_t> ids);

// Replaces every chosen derived fact in Selected, through all its levels, by the
// constituents of its first rule. A cycle (Cycle), an overflow of Selected
// (SelectedFull) or a reduction of more than MaxReductionSteps steps (TooComplex) stops
// it with ChainFault and FaultId set.
void ReduceSelected();

// Removes each chosen entry together with one equal entry of Needed, if there is one.
void CancelMatches();

// Runs the consultation that SelCount and GoalCount ask for and says what to show.
TResultOutcome EvaluateResult();

// The message for a fault that ChainFault and FaultId report (UTF-8).
std::string FaultMessage();

} // namespace inference
