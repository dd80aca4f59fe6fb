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

struct TResultOutcome {
    TConsultKind Kind = TConsultKind::Nothing; // what the choice asked for
    std::vector<TName> Network; // lbneobh: the network found or the components needed
    std::vector<TName> Missing; // lbout
    std::vector<TName> Surplus; // lblish
    std::vector<std::int32_t> MissingIds; // the Ids behind Missing and Surplus: what a
    std::vector<std::int32_t> SurplusIds; // hypothesis check leaves over, in order
    std::string Caption;        // Label7's new caption; empty when it keeps its own
    std::string Message;        // shown while the choice is still on view; may be empty

    // Whether "Гипотеза подтверждена" follows the end of the consultation: only a
    // hypothesis check that gave no message and left nothing missing or superfluous.
    bool Confirms() const
    {
        return Kind == TConsultKind::Hypothesis && Message.empty() && Missing.empty() && Surplus.empty();
    }

    // The messages in the order the window shows them: Message, then the confirmation.
    std::vector<std::string> Messages() const;
};

// Appends the Name of every fact whose Id is id, facts in table order.
void LookUpNames(std::int32_t id, std::vector<TName>& names);
// The same for each id in order.
std::vector<TName> LookUpNames(std::span<const std::int32_t> ids);

// As LookUpNames, but an id that no fact has is listed by its number, «77», so that an
// answer never drops what is missing or superfluous without a word.
void NamesOrNumber(std::int32_t id, std::vector<TName>& names);
std::vector<TName> NamesOrNumbers(std::span<const std::int32_t> ids);

// Replaces every chosen derived fact in Selected, through all its levels, by the
// constituents of its first rule, giving the components in the order in which the
// replacement one entry at a time would append them, however many steps that takes. A
// cycle (Cycle) or more than MaxSelected components at the end (SelectedFull) stops it
// with ChainFault and FaultId set.
void ReduceSelected();

// Removes each chosen entry together with one equal entry of Needed, if there is one.
void CancelMatches();

// Runs the consultation that the choice asks for (SelCount and GoalCount) and says what
// to show. The choice (Selected, Known, Goals and their counts) is left as it was;
// ending the consultation is the caller's step (EndConsultation).
TResultOutcome EvaluateResult();

// The message for a fault that ChainFault and FaultId report (UTF-8).
std::string FaultMessage();

} // namespace inference
