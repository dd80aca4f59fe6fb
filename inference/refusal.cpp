/*
 * Keeps refusals pending between the commands that note them and the one taking them.
 */
#include "refusal.h"

namespace inference {

namespace {

TRefusals Pending;

} // namespace

void NoteRefusal(TRefusal refusal)
{
    Pending.Add(refusal);
}

TRefusals TakeRefusals()
{
    const TRefusals taken = Pending;
    Pending = {};
    return taken;
}

} // namespace inference
