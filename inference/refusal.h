#pragma once
// Why a command of the consultation gave no answer: the choosing commands note their
// refusals here as they make them, and the Result command's account takes them with
// its own, so that every message of the consultation is explained.

#include <array>

namespace inference {

enum class TRefusal {
    OneGoalOnly,   // a second goal network was chosen
    TooManyChosen, // a component past MaxSelected was chosen
    NothingChosen, // Result with nothing chosen
    Cycle,         // a derived fact is its own constituent (FaultId)
    NeededFull,    // the goal expands past MaxNeeded components
    SelectedFull,  // the chosen derived facts reduce past MaxSelected components
    EmptyNetwork,  // the goal network has no constituents
    CannotBuild,   // no network can be assembled from the chosen components
};

// The refusals of one choice in the order made; past the first few only counted.
struct TRefusals {
    static constexpr int Kept = 8;
    std::array<TRefusal, Kept> Kinds{};
    int Count = 0;

    void Add(TRefusal refusal)
    {
        if (Count < Kept)
            Kinds[std::size_t(Count++)] = refusal;
    }
};

// Called by the choosing commands when they refuse.
void NoteRefusal(TRefusal refusal);
// The refusals noted since the last call, which forgets them.
TRefusals TakeRefusals();

} // namespace inference
