#pragma once
// The cases file of `quorvel-kb test`: consultations of a base, each with what the main
// window must answer, so that an edit of the base that changes an answer is caught.
// UTF-8, one statement a line, '#' comments outside quotes, blank lines ignored; names in
// double quotes with the text form's escapes:
//
//   case "Title"                  starts a case
//   component "Name" [* N]        a chosen component, N times; lines add up, in order
//   goal "Name"                   the chosen network; a second line is a second choice
//   expect network "Name"         components → network: named under its caption
//   expect needed "A" [* N] ...   network → components: exactly these, order aside
//   expect missing "A" ...        hypothesis: exactly these missing; none: nothing
//   expect superfluous "B" ...    hypothesis: exactly these superfluous; none: nothing
//   expect confirmed              "Гипотеза подтверждена" follows
//   expect message "Text"         a message box, one line each, in the order shown
//
// Lines of one kind of expect add up. What a case does not expect is not checked.

#include "kb/kbtext.h"

#include <string>
#include <string_view>
#include <vector>

namespace kbtool {

enum class TExpect { Network, Needed, Missing, Superfluous, Confirmed, Message };

struct TExpectation {
    TExpect Kind = TExpect::Confirmed;
    int Line = 0;                   // its first line
    std::vector<std::string> Texts; // UTF-8: names, a name N times for * N; or the messages
};

struct TCaseChoice {
    bool Goal = false;
    std::string Name; // UTF-8
    int Line = 0;
};

struct TCase {
    std::string Title; // UTF-8
    int Line = 0;
    std::vector<TCaseChoice> Choices;       // in order, a component once for each time
    std::vector<TExpectation> Expectations; // one of each kind at most, in the order first given
};

// Reads a cases file; false at the first line that is not well-formed, with error naming
// it (line 0 for a file that holds no case).
bool ParseCases(std::string_view text, std::vector<TCase>& cases, kb::TTextError& error);

// "expect network", "expect needed", ...
std::string ExpectStatement(TExpect kind);

// One thing of a case that did not come out as expected.
struct TCaseFailure {
    int Line = 0;
    std::string Statement;         // "expect missing", "component", ...
    bool Names = true;             // Expected and Got are names, else message texts
    std::vector<std::string> Expected, Got; // UTF-8, in the order given and shown
    std::string Note;              // why a choice could not be made; the case was then not run
    // For a network or a confirmation that did not come: the window's messages, the
    // components missing and superfluous, and why no network was assembled.
    std::vector<std::string> Said;
};

// Runs the case on the loaded base as the window runs its choice and "Результат": its
// failures, none when it passes.
std::vector<TCaseFailure> RunCase(const TCase& testCase);

} // namespace kbtool
