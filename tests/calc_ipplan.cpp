// The address plan against subnet tables that Python's ipaddress module gives for the
// same networks, and the messages for a network, a prefix or a list that will not do.

#include "calculator/ipplan.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

using namespace calculator;

// Text goes to ReadIpv4Network and Message is compared with the reply. An empty Message is also
// the expectation that Ok is true, so a row needs no separate success flag.
struct TNetworkCase {
    const char* Name;
    const char* Text;
    const char* Message; // "" when read
};
const TNetworkCase NetworkCases[] = {
    {"Network", " 192.168.10.0/24 ", ""},
    {"Large", "10.0.0.0/8", ""},
    {"Empty", "", "Введите сеть, например 192.168.1.0/24."},
    {"NoPrefix", "192.168.10.0", "Укажите префикс после косой черты, например 192.168.1.0/24."},
    {"ThreeOctets", "192.168.10/24", "Адрес IPv4 — четыре числа от 0 до 255 через точку, например 192.168.1.0."},
    {"OctetTooLarge", "192.168.256.0/24", "Адрес IPv4 — четыре числа от 0 до 255 через точку, например 192.168.1.0."},
    {"LeadingZero", "192.168.010.0/24", "Адрес IPv4 — четыре числа от 0 до 255 через точку, например 192.168.1.0."},
    {"PrefixTooLong", "192.168.10.0/31", "Префикс — целое число от 1 до 30 (в /31 и /32 сегмент не поместится)."},
    {"PrefixNotANumber", "192.168.10.0/x", "Префикс — целое число от 1 до 30 (в /31 и /32 сегмент не поместится)."},
    {"HostBitsSet", "192.168.10.5/24",
        "Префикс /24 не подходит к адресу 192.168.10.5: в нём заняты биты узла. Адрес этой сети — 192.168.10.0/24."},
    {"PrefixTooShortForTheAddress", "172.16.4.0/20",
        "Префикс /20 не подходит к адресу 172.16.4.0: в нём заняты биты узла. Адрес этой сети — 172.16.0.0/20."},
};
class NetworkTest : public testing::TestWithParam<TNetworkCase> {};
TEST_P(NetworkTest, ReadsOrSaysWhy)
{
    const TRead<TIpv4Network> read = ReadIpv4Network(GetParam().Text);
    EXPECT_EQ(read.Message, GetParam().Message);
    // Ties the flag to the text: a reply with Ok set and a message, or a failure without one,
    // fails here even when the message itself matches.
    EXPECT_EQ(read.Ok, read.Message.empty());
}
// Name becomes part of the test's name, where googletest takes only unique names of letters,
// digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkTest, testing::ValuesIn(NetworkCases),
    [](const testing::TestParamInfo<TNetworkCase>& info) { return std::string(info.param.Name); });

TEST(Segments, ReadsNamesAndCountsOrNamesTheLine)
{
    // One text mixes the layouts a user may paste: a name with a space in it, a blank line, a
    // count with no name, a CRLF ending and a tab before the number. The count 40 stands on the
    // third line but is the second segment, so its made-up name has the number 2: blank lines do
    // not count towards it.
    const auto read = ReadSegments("Бухгалтерия отдел 12\n\n  40\r\nСклад\t3\n");
    ASSERT_TRUE(read.Ok) << read.Message;
    // ASSERT rather than EXPECT, because the checks below index the vector and would run past its
    // end if a segment were lost.
    ASSERT_EQ(read.Value.size(), 3u);
    EXPECT_EQ(read.Value[0].Name, "Бухгалтерия отдел");
    EXPECT_EQ(read.Value[0].Hosts, 12);
    EXPECT_EQ(read.Value[1].Name, "Сегмент 2");
    EXPECT_EQ(read.Value[2].Name, "Склад");
    // Here the number in the message is the line of the input, so that the user can find the bad
    // one; the good first line does not save the list.
    EXPECT_EQ(ReadSegments("Офис 10\nСклад много").Message,
        "Строка 2: в конце строки нужно число узлов, например «Бухгалтерия 12».");
    // The upper limit 16777214 is 2^24 − 2, the hosts of a /8, which is also the largest segment
    // tried in PrefixAtTheEdgesOfABlock.
    EXPECT_EQ(ReadSegments("Офис 0").Message, "Строка 1: узлов в сегменте — от 1 до 16777214.");
    EXPECT_EQ(ReadSegments(" \n\n").Message, "Перечислите сегменты: по одному в строке, имя и число узлов.");
}

// One line of the expected plan, with addresses as dotted text in the form that TSubnet gives
// them.
struct TRow {
    const char* Name;
    int Prefix;
    const char *Mask, *Network, *First, *Last, *Broadcast;
};

// python3: ipaddress.ip_network((base, prefix)), its netmask, hosts() and broadcast_address.
TEST(Plan, LargestFirstWithoutOverlap)
{
    // The segments are deliberately out of size order. Their blocks are 64, 32, 128, 16 and 4
    // addresses; placed largest first they start at offsets 0, 128, 192, 224 and 240, each a
    // multiple of its own size, so no gap is needed for alignment.
    const auto segments = ReadSegments("Офис 50\nСклад 20\nБухгалтерия 100\nСерверы 10\nКанал 2").Value;
    const TIpPlan plan = PlanIpv4(ReadIpv4Network("192.168.10.0/24").Value, segments);
    ASSERT_TRUE(plan.Ok) << plan.Message;
    const TRow expected[] = {
        {"Бухгалтерия", 25, "255.255.255.128", "192.168.10.0", "192.168.10.1", "192.168.10.126", "192.168.10.127"},
        {"Офис", 26, "255.255.255.192", "192.168.10.128", "192.168.10.129", "192.168.10.190", "192.168.10.191"},
        {"Склад", 27, "255.255.255.224", "192.168.10.192", "192.168.10.193", "192.168.10.222", "192.168.10.223"},
        {"Серверы", 28, "255.255.255.240", "192.168.10.224", "192.168.10.225", "192.168.10.238", "192.168.10.239"},
        {"Канал", 30, "255.255.255.252", "192.168.10.240", "192.168.10.241", "192.168.10.242", "192.168.10.243"},
    };
    // Stops the test on a wrong count, since the loop reads plan.Subnets at every index of the
    // expected table.
    ASSERT_EQ(plan.Subnets.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const TSubnet& s = plan.Subnets[k];
        const TRow& e = expected[k];
        // Adds the segment's name to a failure inside the loop, which would otherwise not tell
        // which row went wrong.
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(s.Name, e.Name);
        EXPECT_EQ(s.Prefix, e.Prefix);
        EXPECT_EQ(s.Mask, e.Mask);
        EXPECT_EQ(s.Network, e.Network);
        EXPECT_EQ(s.First, e.First);
        EXPECT_EQ(s.Last, e.Last);
        EXPECT_EQ(s.Broadcast, e.Broadcast);
    }
    // Needed counts whole blocks, not hosts: 128 + 64 + 32 + 16 + 4 = 244, which leaves 256 − 244
    // = 12 free.
    EXPECT_EQ(plan.Needed, 244);
    EXPECT_EQ(plan.Free, 12);
    // The explanations follow the plan's order, so the first is for the largest segment and not
    // for the first one entered. 100 + 2 = 102 does not fit in 64 but fits in 128 = 2^7, hence 32
    // − 7 = 25.
    EXPECT_EQ(plan.How[0], "Бухгалтерия: 100 узл. + 2 (сеть и широковещательный) ≤ 2^7 = 128 → /25.");
}

// The host count at each edge of a block: 2^k − 2 hosts fit in /(32 − k), one more does not.
TEST(Plan, PrefixAtTheEdgesOfABlock)
{
    // The rows go in pairs around a block's edge. 62 hosts need 64 addresses and fill a /26
    // exactly; 63 need 65, so the block doubles to 128 and the prefix drops to /25 with 126
    // usable. One host needs 3 addresses and still gets the 4 of a /30.
    const struct {
        long long Hosts;
        int Prefix;
        long long Usable;
    } cases[] = {{1, 30, 2}, {2, 30, 2}, {3, 29, 6}, {6, 29, 6}, {7, 28, 14}, {62, 26, 62}, {63, 25, 126},
        {254, 24, 254}, {255, 23, 510}, {16777214, 8, 16777214}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hosts);
        const TIpPlan plan = PlanIpv4({0x0A000000, 8}, {{"A", c.Hosts}});
        ASSERT_TRUE(plan.Ok);
        EXPECT_EQ(plan.Subnets[0].Prefix, c.Prefix);
        EXPECT_EQ(plan.Subnets[0].Usable, c.Usable);
    }
}

// Two plans that use a network to its last address, where an off-by-one in the free space would
// show. 1000 + 2 addresses round up to 1024, exactly the size of a /22.
TEST(Plan, WholeNetworkAndLargeNetwork)
{
    // python3: list(ip_network('10.20.0.0/22').hosts())[-1] == 10.20.3.254
    const TIpPlan whole = PlanIpv4(ReadIpv4Network("10.20.0.0/22").Value, {{"Всё", 1000}});
    ASSERT_TRUE(whole.Ok);
    EXPECT_EQ(whole.Subnets[0].Mask, "255.255.252.0");
    EXPECT_EQ(whole.Subnets[0].Last, "10.20.3.254");
    EXPECT_EQ(whole.Subnets[0].Broadcast, "10.20.3.255");
    EXPECT_EQ(whole.Free, 0);
    // Each segment takes a block of 128, so the second ends at the last IPv4 address. The address
    // after it is 2^32, which 32 bits cannot hold, so an end computed in 32 bits would wrap to 0.
    const TIpPlan top = PlanIpv4(ReadIpv4Network("255.255.255.0/24").Value, {{"A", 100}, {"B", 100}});
    ASSERT_TRUE(top.Ok);
    EXPECT_EQ(top.Subnets[1].Broadcast, "255.255.255.255");
}

TEST(Plan, SaysHowManyAddressesAreMissing)
{
    // The shortage is counted in blocks: 200 hosts take 256 addresses and 50 take 64, together
    // 320, against 256 in the /24.
    const TIpPlan plan = PlanIpv4(ReadIpv4Network("192.168.1.0/24").Value, {{"Офис", 200}, {"Склад", 50}});
    EXPECT_FALSE(plan.Ok);
    // A plan that does not fit is given up whole: the first segment alone would have fitted, yet
    // it is not listed.
    EXPECT_TRUE(plan.Subnets.empty());
    EXPECT_EQ(plan.Message, "Не хватает адресов: сегментам нужно 320, а в сети 192.168.1.0/24 их 256; не хватает 64.");
}

struct TIpv6Case {
    const char* Name;
    const char* Text;
    const char* Message;
};
// A /48 ends after the third group and a /56 in the middle of the fourth, so cd00 is accepted with
// /56 because its low eight bits are zero. In the last row the message shows three colons in a
// row: two end the address and the third belongs to the sentence.
const TIpv6Case Ipv6Cases[] = {
    {"Slash48", "2001:db8:abcd::/48", ""},
    {"Slash56", "2001:db8:ab:cd00::/56", ""},
    {"Slash64", "2001:db8:abcd::/64", "Префикс IPv6 — /48 или /56: из него нарезаются сети /64."},
    {"NoPrefix", "2001:db8:abcd::", "Укажите префикс после косой черты, например 2001:db8:abcd::/48."},
    {"NotAnAddress", "2001:db8:abcg::/48", "Это не адрес IPv6; пример: 2001:db8:abcd::/48."},
    {"ZoneIndex", "fe80::%eth0/48", "Это не адрес IPv6; пример: 2001:db8:abcd::/48."},
    {"BitsPastThePrefix", "2001:db8:abcd:1::/48",
        "Префикс /48 не подходит к адресу 2001:db8:abcd:1::: после префикса заняты биты. Сеть — 2001:db8:abcd::/48."},
};
class Ipv6Test : public testing::TestWithParam<TIpv6Case> {};
TEST_P(Ipv6Test, ReadsOrSaysWhy)
{
    const auto read = ReadIpv6Prefix(GetParam().Text);
    EXPECT_EQ(read.Message, GetParam().Message);
    EXPECT_EQ(read.Ok, read.Message.empty());
}
INSTANTIATE_TEST_SUITE_P(Cases, Ipv6Test, testing::ValuesIn(Ipv6Cases),
    [](const testing::TestParamInfo<TIpv6Case>& info) { return std::string(info.param.Name); });

TEST(Ipv6, CanonicalTextAsPythonWritesIt)
{
    // The pairs fix which zeros become "::". In 2001:0:0:1:0:0:0:1 the run of three wins over the
    // run of two; in 2001:db8:0:0:1:0:0:1 the runs are equal and the first wins; a single zero
    // group stays written as 0.
    const std::pair<const char*, const char*> cases[] = {{"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
        {"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"}, {"0::0", "::"}, {"1:0:0:2:0:0:0:3", "1:0:0:2::3"}, {"fe80::", "fe80::"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"}, {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"}};
    for (const auto& [text, canonical] : cases) {
        std::array<std::uint8_t, 16> address{};
        // inet_pton returns 1 only when it has read the address; on 0 the buffer would hold no
        // result worth formatting.
        ASSERT_EQ(inet_pton(AF_INET6, text, address.data()), 1) << text;
        EXPECT_EQ(FormatIpv6(address), canonical);
    }
}

// python3: list(ip_network('2001:db8:abcd::/48').subnets(new_prefix=64))[k]
TEST(Ipv6, OneSlash64ASegmentInPlanOrder)
{
    // 257 is one more than a /56 can serve, and it carries the subnet number past one byte. With
    // 10 hosts each segment takes a /28, so the IPv4 side needs 257 × 16 = 4112 addresses and fits
    // easily in the /16.
    std::vector<TSegment> segments;
    for (int k = 0; k < 257; ++k)
        segments.push_back({"S" + std::to_string(k), 10});
    TIpPlan plan = PlanIpv4(ReadIpv4Network("10.0.0.0/16").Value, segments);
    // AddIpv6 fills in the subnets of a finished plan, so PlanIpv4 has to come first.
    ASSERT_TRUE(AddIpv6(plan, ReadIpv6Prefix("2001:db8:abcd::/48").Value));
    EXPECT_EQ(plan.Subnets[0].Ipv6, "2001:db8:abcd::/64");
    EXPECT_EQ(plan.Subnets[1].Ipv6, "2001:db8:abcd:1::/64");
    // The subnet's index in the plan goes into the fourth group in hexadecimal: 255 is ff and 256
    // is 100.
    EXPECT_EQ(plan.Subnets[255].Ipv6, "2001:db8:abcd:ff::/64");
    EXPECT_EQ(plan.Subnets[256].Ipv6, "2001:db8:abcd:100::/64");
    // A /56 holds 256: 2001:db8:ab:cd00::/64 to 2001:db8:ab:cdff::/64, and no 257th.
    EXPECT_FALSE(AddIpv6(plan, ReadIpv6Prefix("2001:db8:ab:cd00::/56").Value));
    // From /56 to /64 there are 8 bits, so 2^8 = 256 networks.
    EXPECT_EQ(plan.Message, "Сетей /64 в 2001:db8:ab:cd00::/56 — 256, а сегментов 257.");
    segments.pop_back();
    // The plan is built anew for 256 segments, because the old one carries the /48 texts and the
    // message of the refused call.
    plan = PlanIpv4(ReadIpv4Network("10.0.0.0/16").Value, segments);
    ASSERT_TRUE(AddIpv6(plan, ReadIpv6Prefix("2001:db8:ab:cd00::/56").Value));
    EXPECT_EQ(plan.Subnets[1].Ipv6, "2001:db8:ab:cd01::/64");
    // With /56 the index is added below the prefix's own bits: cd00 + ff = cdff, the last network
    // it holds.
    EXPECT_EQ(plan.Subnets[255].Ipv6, "2001:db8:ab:cdff::/64");
}

} // namespace
