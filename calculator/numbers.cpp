/*
 * Turns typed text into a number within bounds or a message in Russian, and turns numbers back
 * into text. Both readers trim the text, refuse an empty field, scan it character by character and
 * leave the limits to one shared check. A refusal carries the value 0 with its message; an
 * accepted field has an empty message.
 */
#include "numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace calculator {

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

TField Refused(std::string message)
{
    return {false, 0, std::move(message)};
}

// Both ends are allowed. The limits in the message are written with the caller's number of
// decimals.
TField InRange(double value, double min, double max, int decimals)
{
    if (value < min || value > max)
        return Refused("Допустимо от " + Format(min, decimals) + " до " + Format(max, decimals) + ".");
    return {true, value, {}};
}

} // namespace

TField ReadNumber(std::string_view text, double min, double max)
{
    text = Trimmed(text);
    if (text.empty())
        return Refused("Введите число.");
    // Digits with at most one decimal separator: no exponent, no sign, no "inf".
    std::string plain;
    bool separator = false;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
            plain += c;
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
            // Either separator is stored as a point, so "12,5" and "12.5" reach strtod as the same
            // text; a second one, as in "1,2,3", is refused below.
            plain += '.';
        } else {
            return Refused("Здесь нужно число, например 12,5.");
        }
    }
    // A lone "," gets this far without a digit, while ",5" and "5," pass.
    if (!digit)
        return Refused("Здесь нужно число, например 12,5.");
    return InRange(std::strtod(plain.c_str(), nullptr), min, max, 3);
}

TField ReadWhole(std::string_view text, long long min, long long max)
{
    text = Trimmed(text);
    if (text.empty())
        return Refused("Введите число.");
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return Refused("Здесь нужно целое число, например 24.");
        // Past max is out of range whatever digits follow; stop before it can overflow.
        if (value <= max)
            value = value * 10 + (c - '0');
    }
    return InRange(double(value), double(min), double(max), 0);
}

std::string Format(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // Zeros go only after a point, so 100 with no decimals stays "100"; "12.50" becomes "12,5"
        // and "3.00" becomes "3".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        else
            text[point] = ',';
    }
    // A small negative such as -0.001 rounds to "-0.00" and is stripped to "-0".
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace calculator
