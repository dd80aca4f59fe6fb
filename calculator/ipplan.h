#pragma once
// The address plan: an IPv4 network split into one subnet a segment, largest first and
// without overlap (VLSM, RFC 950 and RFC 4632), and an IPv6 /64 a segment from a /48 or
// a /56.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calculator {

struct TIpv4Network {
    std::uint32_t Address = 0;
    int Prefix = 0;
};
struct TIpv6Prefix {
    std::array<std::uint8_t, 16> Address{};
    int Prefix = 0;
};

// Each read gives its value or the message shown next to its field.
template <typename T>
struct TRead {
    bool Ok = false;
    T Value{};
    std::string Message;
};

// "192.168.1.0/24": four decimal numbers, a prefix from 1 to 30, no host bits set.
TRead<TIpv4Network> ReadIpv4Network(std::string_view text);
// "2001:db8:abcd::/48" or a /56, no bits set past the prefix.
TRead<TIpv6Prefix> ReadIpv6Prefix(std::string_view text);

struct TSegment {
    std::string Name;
    long long Hosts = 0;
};
// One segment a line: a name and its number of hosts ("Бухгалтерия 12"), or the number
// alone; empty lines skipped.
TRead<std::vector<TSegment>> ReadSegments(std::string_view text);

std::string FormatIpv4(std::uint32_t address);
// The canonical text of RFC 5952: lower case, no leading zeros, the longest run of zero
// groups (two or more) written as "::".
std::string FormatIpv6(const std::array<std::uint8_t, 16>& address);

struct TSubnet {
    std::string Name;
    long long Hosts = 0;
    int Prefix = 0;
    long long Usable = 0;
    std::string Mask, Network, First, Last, Broadcast;
    std::string Ipv6; // "2001:db8:abcd:1::/64", when an IPv6 prefix was given
};

struct TIpPlan {
    bool Ok = false;
    std::vector<TSubnet> Subnets; // in the order allocated: largest first
    long long Needed = 0;         // addresses that the blocks take
    long long Free = 0;           // addresses left in the network
    std::string Message;          // when the network is too small
    std::vector<std::string> How;
};
TIpPlan PlanIpv4(const TIpv4Network& network, const std::vector<TSegment>& segments);
// Gives each subnet of the plan a /64 in the plan's order, numbered from 0; false with
// the plan's message when the prefix holds too few.
bool AddIpv6(TIpPlan& plan, const TIpv6Prefix& prefix);

} // namespace calculator
