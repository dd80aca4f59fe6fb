/*
 * Gathers what a command prints in one string, while errors go to standard error at once and so
 * can appear before output that was produced earlier. The helpers for lists, messages and JSON all
 * append through Out, and whoever runs the command has to write the string of Output at the end.
 * Text that may hold control characters is passed through OneLine first, so that one message stays
 * one line.
 */
#include "output.h"
#include "messages.h"

#include "kb/cp1251.h"
#include "kb/kbtext.h"

#include <cstdio>

namespace kbtool {

// For example, a line feed between a and b gives a\x0Ab, and U+0085, the bytes C2 85, gives \x85.
std::string OneLine(const std::string& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls are two bytes in UTF-8, C2 and then 80 to 9F. A C2 at the very end of the
        // text has no second byte and passes as it is.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1)
            byte = static_cast<unsigned char>(text[++i]);
        if (byte < 0x20 || byte == 0x7F || c1) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string& Output()
{
    static std::string output;
    return output;
}

void Out(const std::string& text)
{
    Output() += text;
}

void OutJson(const nlohmann::json& object)
{
    // The replace handler puts U+FFFD for bytes that are not UTF-8, where the default would throw;
    // the indent of -1 keeps the object on one line.
    Out(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void Err(const std::string& text)
{
    const std::string line = std::string(Program) + ": " + OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(const std::string& command, const std::string& text)
{
    Err(text);
    const std::string full = std::string(Program) + (command.empty() ? "" : " " + command);
    const std::string hint = Say("Try '{1} --help'.", {full}) + "\n";
    std::fwrite(hint.data(), 1, hint.size(), stderr);
    return ExitUsage;
}

nlohmann::json NamesJson(const std::vector<TName>& names)
{
    // Made an array explicitly, so that no names give [] and not null.
    nlohmann::json array = nlohmann::json::array();
    for (const TName& name : names)
        array.push_back(kb::NameToUtf8(name));
    return array;
}

void OutList(const std::string& indent, const std::string& caption, const std::vector<TName>& rows)
{
    if (rows.empty())
        return;
    Out(indent + caption + ":\n");
    for (const TName& row : rows)
        Out(indent + "  " + kb::EscapedName(row) + "\n");
}

void OutMessages(const std::vector<std::string>& messages, const std::string& indent)
{
    for (const std::string& message : messages)
        Out(indent + Say("Message: {1}", {OneLine(message)}) + "\n");
}

} // namespace kbtool
