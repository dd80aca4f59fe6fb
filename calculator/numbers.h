#pragma once
// Reading a field as the user typed it and writing numbers back, in the Russian way:
// a decimal comma (a point is taken too), and a message for a field that will not do.

#include <string>
#include <string_view>

namespace calculator {

// A field read: its value, or the message shown next to it.
struct TField {
    bool Ok = false;
    double Value = 0;
    std::string Message;
};

// A number from min to max; "12,5" and "12.5" alike, spaces around it ignored.
TField ReadNumber(std::string_view text, double min, double max);
// A whole number from min to max.
TField ReadWhole(std::string_view text, long long min, long long max);

// value with at most `decimals` digits after a decimal comma, trailing zeros dropped.
std::string Format(double value, int decimals = 2);

} // namespace calculator
