#pragma once
// The cable run: whether a channel of a medium carries a speed over the lengths given,
// by the channel limits of IEEE 802.3 and of the cabling standards (TIA-568,
// ISO/IEC 11801), and the 5-4-3 rule of a 10 Mbit/s collision domain.

#include <string>
#include <vector>

namespace calculator {

enum class TMedium { Cat3, Cat5, Cat5e, Cat6, Cat6A, Cat7, Cat8, Thin10Base2, Thick10Base5, OM3, OM4, OS2 };
enum class TMediumKind { TwistedPair, Coax, Fibre };
enum class TSpeed { M10, M100, G1, G2_5, G5, G10, G25, G40, G100 };

inline constexpr TMedium Media[] = {TMedium::Cat3, TMedium::Cat5, TMedium::Cat5e, TMedium::Cat6, TMedium::Cat6A,
    TMedium::Cat7, TMedium::Cat8, TMedium::Thin10Base2, TMedium::Thick10Base5, TMedium::OM3, TMedium::OM4,
    TMedium::OS2};
inline constexpr TSpeed Speeds[] = {TSpeed::M10, TSpeed::M100, TSpeed::G1, TSpeed::G2_5, TSpeed::G5, TSpeed::G10,
    TSpeed::G25, TSpeed::G40, TSpeed::G100};

// Names as the window lists them: "Витая пара Cat 5e", "10 Мбит/с".
std::string MediumName(TMedium medium);
std::string SpeedName(TSpeed speed);
TMediumKind KindOf(TMedium medium);

// What a medium allows at a speed: the port standard and the longest channel, permanent
// link and cords (all of them for twisted pair; the channel for fibre; the segment for
// coax), or why it does not carry that speed.
struct TChannelLimits {
    bool Supported = false;
    std::string Port;   // "1000BASE-T"
    std::string Source; // where the figures come from
    double Channel = 0;
    double Link = 0;
    double Cords = 0;
    int Taps = 0;          // coax: stations on a segment
    double TapSpacing = 0; // coax: the least distance between taps, or the step of the marks
    std::string Refusal;   // when not Supported
};
TChannelLimits LimitsOf(TMedium medium, TSpeed speed);

// The run as the user describes it: the permanent link and the cords (twisted pair and
// fibre), or a coax segment with its taps.
struct TCableRun {
    TMedium Medium = TMedium::Cat5e;
    TSpeed Speed = TSpeed::G1;
    double Link = 0;
    double Cords = 0;
    int Taps = 0;
    double TapSpacing = 0;
};

// The verdict, the margin in metres (negative: by how much it is too long), what does
// not fit, and how it was worked out.
struct TCableCheck {
    bool Fits = false;
    double Margin = 0;
    std::string Verdict;
    std::vector<std::string> How;
};
TCableCheck CheckRun(const TCableRun& run);

// A path between two stations of one 10 Mbit/s collision domain.
struct TCollisionPath {
    int Segments = 1;
    int Repeaters = 0;
    int Populated = 1;
};
TCableCheck Check543(const TCollisionPath& path);

} // namespace calculator
