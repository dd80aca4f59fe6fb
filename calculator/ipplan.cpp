/*
 * Turns typed text into an IPv4 network, an IPv6 prefix and a list of segments, then divides the
 * network among the segments. Each reader stops at its first problem with a message for the user
 * and sets Ok only when the whole input holds. PlanIpv4 rounds each segment up to a power of two
 * and lays the blocks out one after another; AddIpv6 then goes over the subnets of that plan and
 * numbers them in its order. The planners check only whether there is room, so they rely on the
 * readers for prefix ranges and for addresses with no bits set past the prefix.
 */
#include "ipplan.h"

#include "numbers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace calculator {

namespace {

constexpr long long MaxHosts = 16777214; // a /8
constexpr std::size_t MaxSegments = 1000;

// Shifting a 32-bit value by 32 is undefined in C++, so /0 is answered apart. /26 shifts by 6 and
// gives 255.255.255.192.
std::uint32_t MaskOf(int prefix)
{
    return prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - prefix);
}

// Returns a view into the caller's text, which must outlive it. The carriage return matters for
// lines ended by CR LF, as ReadSegments splits at the line feed.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::strchr(" \t\r", text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r", text.back()))
        text.remove_suffix(1);
    return text;
}

// The address and the prefix either side of '/', or the message for a missing one.
bool SplitPrefix(std::string_view text, std::string_view& address, std::string_view& prefix)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    address = Trimmed(text.substr(0, slash));
    prefix = Trimmed(text.substr(slash + 1));
    return true;
}

bool ReadOctets(std::string_view text, std::uint32_t& address)
{
    address = 0;
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // Decimal only, no leading zero: "010" would be octal to some programs.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0'))
            return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
        address = address << 8 | std::uint32_t(value);
        ++parts;
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return parts == 4;
}

} // namespace

std::string FormatIpv4(std::uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." + std::to_string(a >> 8 & 255) + "."
        + std::to_string(a & 255);
}

std::string FormatIpv6(const std::array<std::uint8_t, 16>& address)
{
    int groups[8];
    for (int k = 0; k < 8; ++k)
        groups[k] = address[2 * k] << 8 | address[2 * k + 1];
    // Starting at 1 means a single zero group is not shortened, and the strict comparison below
    // keeps the first of two equal runs.
    int bestAt = -1, bestLength = 1;
    for (int k = 0; k < 8;) {
        int end = k;
        while (end < 8 && groups[end] == 0)
            ++end;
        if (end - k > bestLength) {
            bestAt = k;
            bestLength = end - k;
        }
        k = end == k ? k + 1 : end;
    }
    std::string text;
    char hex[8];
    for (int k = 0; k < 8; ++k) {
        if (k == bestAt) {
            text += "::";
            // The loop's own step covers the last group of the run. For 2001:db8:abcd:: the run
            // starts at 3 and is 5 long: k becomes 7, then 8, and the loop ends.
            k += bestLength - 1;
            continue;
        }
        if (!text.empty() && text.back() != ':')
            text += ':';
        std::snprintf(hex, sizeof hex, "%x", groups[k]);
        text += hex;
    }
    return text;
}

TRead<TIpv4Network> ReadIpv4Network(std::string_view text)
{
    TRead<TIpv4Network> read;
    text = Trimmed(text);
    std::string_view address, prefix;
    if (text.empty()) {
        read.Message = "Введите сеть, например 192.168.1.0/24.";
    } else if (!SplitPrefix(text, address, prefix)) {
        read.Message = "Укажите префикс после косой черты, например 192.168.1.0/24.";
    } else if (!ReadOctets(address, read.Value.Address)) {
        read.Message = "Адрес IPv4 — четыре числа от 0 до 255 через точку, например 192.168.1.0.";
    } else if (const TField p = ReadWhole(prefix, 1, 30); !p.Ok) {
        read.Message = "Префикс — целое число от 1 до 30 (в /31 и /32 сегмент не поместится).";
    } else {
        read.Value.Prefix = int(p.Value);
        const std::uint32_t network = read.Value.Address & MaskOf(read.Value.Prefix);
        if (network != read.Value.Address)
            read.Message = "Префикс /" + std::to_string(read.Value.Prefix) + " не подходит к адресу "
                + FormatIpv4(read.Value.Address) + ": в нём заняты биты узла. Адрес этой сети — " + FormatIpv4(network)
                + "/" + std::to_string(read.Value.Prefix) + ".";
        else
            read.Ok = true;
    }
    return read;
}

TRead<TIpv6Prefix> ReadIpv6Prefix(std::string_view text)
{
    TRead<TIpv6Prefix> read;
    text = Trimmed(text);
    std::string_view address, prefix;
    if (!SplitPrefix(text, address, prefix)) {
        read.Message = "Укажите префикс после косой черты, например 2001:db8:abcd::/48.";
        return read;
    }
    // inet_pton needs a string ending in a null character, which a view into the middle of the
    // text does not promise.
    const std::string plain(address);
    if (plain.find('%') != std::string::npos || inet_pton(AF_INET6, plain.c_str(), read.Value.Address.data()) != 1) {
        read.Message = "Это не адрес IPv6; пример: 2001:db8:abcd::/48.";
        return read;
    }
    const TField p = ReadWhole(prefix, 0, 128);
    if (!p.Ok || (p.Value != 48 && p.Value != 56)) {
        read.Message = "Префикс IPv6 — /48 или /56: из него нарезаются сети /64.";
        return read;
    }
    read.Value.Prefix = int(p.Value);
    TIpv6Prefix network = read.Value;
    // Clears the bits after the prefix one by one in a copy; bit 48 is the top bit of byte 6. A
    // difference from the original means that the address was not that of a network.
    for (int bit = network.Prefix; bit < 128; ++bit)
        network.Address[bit / 8] &= std::uint8_t(~(0x80 >> (bit % 8)));
    if (network.Address != read.Value.Address) {
        read.Message = "Префикс /" + std::to_string(read.Value.Prefix) + " не подходит к адресу "
            + FormatIpv6(read.Value.Address) + ": после префикса заняты биты. Сеть — " + FormatIpv6(network.Address)
            + "/" + std::to_string(network.Prefix) + ".";
        return read;
    }
    read.Ok = true;
    return read;
}

TRead<std::vector<TSegment>> ReadSegments(std::string_view text)
{
    TRead<std::vector<TSegment>> read;
    int line = 0;
    while (!text.empty() || line == 0) {
        const std::size_t end = text.find('\n');
        std::string_view row = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines are counted too, so the number in a message matches the line the user sees.
        ++line;
        if (row.empty()) {
            if (text.empty())
                break;
            continue;
        }
        // The last gap divides name from count, so names may hold spaces: "Отдел продаж 25" gives
        // "Отдел продаж" and 25. A row with no gap is the count alone.
        const std::size_t space = row.find_last_of(" \t");
        const std::string_view count = space == std::string_view::npos ? row : row.substr(space + 1);
        const std::string_view name = space == std::string_view::npos ? std::string_view() : Trimmed(row.substr(0, space));
        const TField hosts = ReadWhole(count, 1, MaxHosts);
        const std::string at = "Строка " + std::to_string(line) + ": ";
        if (!hosts.Ok) {
            // Depends on how ReadWhole words its message: one with this beginning is reused after
            // the line number, and any other is replaced.
            read.Message = at + (hosts.Message.rfind("Допустимо", 0) == 0
                    ? "узлов в сегменте — " + hosts.Message.substr(std::string("Допустимо ").size())
                    : "в конце строки нужно число узлов, например «Бухгалтерия 12».");
            return read;
        }
        if (read.Value.size() == MaxSegments) {
            read.Message = "Сегментов больше " + std::to_string(MaxSegments) + ": разбейте план на части.";
            return read;
        }
        // An unnamed segment is numbered by its place in the list, not by its line: the second is
        // "Сегмент 2" even if the first has a name.
        read.Value.push_back({name.empty() ? "Сегмент " + std::to_string(read.Value.size() + 1) : std::string(name),
            (long long)hosts.Value});
    }
    if (read.Value.empty()) {
        read.Message = "Перечислите сегменты: по одному в строке, имя и число узлов.";
        return read;
    }
    read.Ok = true;
    return read;
}

TIpPlan PlanIpv4(const TIpv4Network& network, const std::vector<TSegment>& segments)
{
    TIpPlan plan;
    struct TBlock {
        // Points into the caller's segments, so the sort moves small records only; equal blocks
        // keep the order typed, as the sort is stable.
        const TSegment* Segment;
        int Bits;
    };
    std::vector<TBlock> blocks;
    for (const TSegment& segment : segments) {
        // Starts at 4 addresses, the smallest block given. Two in each block are not for hosts, so
        // 62 hosts fit in 64 addresses, while 63 need 128.
        int bits = 2;
        while ((1LL << bits) - 2 < segment.Hosts)
            ++bits;
        blocks.push_back({&segment, bits});
        plan.Needed += 1LL << bits;
    }
    // Largest first: each block then starts on a multiple of its own size.
    std::stable_sort(blocks.begin(), blocks.end(), [](const TBlock& a, const TBlock& b) { return a.Bits > b.Bits; });
    const long long size = 1LL << (32 - network.Prefix);
    const std::string net = FormatIpv4(network.Address) + "/" + std::to_string(network.Prefix);
    // Comparing the sums is enough, since blocks laid out from the largest down leave no gaps
    // between them.
    if (plan.Needed > size) {
        plan.Message = "Не хватает адресов: сегментам нужно " + std::to_string(plan.Needed) + ", а в сети " + net + " их "
            + std::to_string(size) + "; не хватает " + std::to_string(plan.Needed - size) + ".";
        plan.How.push_back("Блоки сегментов: " + std::to_string(plan.Needed) + " адресов > " + std::to_string(size)
            + " = 2^(32 − " + std::to_string(network.Prefix) + ").");
        return plan;
    }
    long long next = network.Address;
    for (const TBlock& block : blocks) {
        TSubnet subnet;
        const long long length = 1LL << block.Bits;
        subnet.Name = block.Segment->Name;
        subnet.Hosts = block.Segment->Hosts;
        subnet.Prefix = 32 - block.Bits;
        subnet.Usable = length - 2;
        subnet.Mask = FormatIpv4(MaskOf(subnet.Prefix));
        subnet.Network = FormatIpv4(std::uint32_t(next));
        subnet.First = FormatIpv4(std::uint32_t(next + 1));
        subnet.Last = FormatIpv4(std::uint32_t(next + length - 2));
        subnet.Broadcast = FormatIpv4(std::uint32_t(next + length - 1));
        plan.How.push_back(subnet.Name + ": " + std::to_string(subnet.Hosts) + " узл. + 2 (сеть и широковещательный) ≤ 2^"
            + std::to_string(block.Bits) + " = " + std::to_string(length) + " → /" + std::to_string(subnet.Prefix) + ".");
        plan.Subnets.push_back(std::move(subnet));
        next += length;
    }
    plan.Free = size - plan.Needed;
    plan.How.push_back("Блоки выделены от большего к меньшему подряд от " + FormatIpv4(network.Address)
        + ": так каждый начинается с кратного своему размеру адреса и не пересекается с другими (VLSM, RFC 950, RFC 4632). "
        + "Свободно " + std::to_string(plan.Free) + " из " + std::to_string(size) + " адресов сети " + net + ".");
    plan.Ok = true;
    return plan;
}

// Call it after PlanIpv4 has filled the subnets. A shortage takes back the plan's Ok, though its
// IPv4 subnets stay in place.
bool AddIpv6(TIpPlan& plan, const TIpv6Prefix& prefix)
{
    // A /48 holds 2^16 = 65536 networks of /64 and a /56 holds 256, so with at most 1000 segments
    // read only the /56 can run short.
    const long long available = 1LL << (64 - prefix.Prefix);
    const std::string from = FormatIpv6(prefix.Address) + "/" + std::to_string(prefix.Prefix);
    if ((long long)plan.Subnets.size() > available) {
        plan.Ok = false;
        plan.Message = "Сетей /64 в " + from + " — " + std::to_string(available) + ", а сегментов "
            + std::to_string(plan.Subnets.size()) + ".";
        return false;
    }
    for (std::size_t k = 0; k < plan.Subnets.size(); ++k) {
        // The number is written from bit 63 back towards the prefix: 5 is 101 in binary, so bits
        // 63 and 61 are set, byte 7 becomes 5 and the subnet of 2001:db8:abcd::/48 reads
        // 2001:db8:abcd:5::/64. Only ones are written, which works because the bits past the
        // prefix start as zeros.
        std::array<std::uint8_t, 16> address = prefix.Address;
        // The subnet's number goes into the bits from the prefix to bit 64.
        for (int bit = 63, n = int(k); bit >= prefix.Prefix && n; --bit, n >>= 1)
            if (n & 1)
                address[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
        plan.Subnets[k].Ipv6 = FormatIpv6(address) + "/64";
    }
    plan.How.push_back("IPv6: по сети /64 на сегмент (RFC 4291, SLAAC), номера 0, 1, 2… в битах " + std::to_string(prefix.Prefix)
        + "–63 префикса " + from + "; всего их " + std::to_string(available) + ".");
    return true;
}

} // namespace calculator
