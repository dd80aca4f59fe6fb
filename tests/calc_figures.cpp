// The calculator's arithmetic against published figures: the channel limits of IEEE
// 802.3 and the cabling standards, the PoE power classes, the port count and the UPS
// balance, and the reading of the fields.

#include "calculator/cabling.h"
#include "calculator/numbers.h"
#include "calculator/poe.h"
#include "calculator/ports.h"
#include "calculator/ups.h"

#include <gtest/gtest.h>

namespace {

using namespace calculator;

// One text typed into a field and what the reader must make of it. Whole picks ReadWhole instead
// of ReadNumber. Min and Max are inclusive: "100" with a maximum of 100 is accepted.
struct TFieldCase {
    const char* Name;
    const char* Text;
    bool Whole;
    double Min, Max;
    bool Ok;
    double Value;
    const char* Message;
};
// A text that is no plain number gets the message about its form, and a number outside the bounds
// gets the one about the range. "-5" is below 0 too, yet the form message is expected, so a sign
// is refused before the range counts. The 23 digits of WholeHuge are more than a long long holds
// and must still end in the range message.
const TFieldCase FieldCases[] = {
    {"DecimalComma", "12,5", false, 0, 100, true, 12.5, ""},
    {"DecimalPoint", " 12.5 ", false, 0, 100, true, 12.5, ""},
    {"AtTheBounds", "100", false, 0, 100, true, 100, ""},
    {"Empty", "  ", false, 0, 100, false, 0, "Введите число."},
    {"Letters", "12м", false, 0, 100, false, 0, "Здесь нужно число, например 12,5."},
    {"TwoSeparators", "1,2,3", false, 0, 100, false, 0, "Здесь нужно число, например 12,5."},
    {"Negative", "-5", false, 0, 100, false, 0, "Здесь нужно число, например 12,5."},
    {"Exponent", "1e3", false, 0, 10000, false, 0, "Здесь нужно число, например 12,5."},
    {"SeparatorAlone", ",", false, 0, 100, false, 0, "Здесь нужно число, например 12,5."},
    {"AboveTheRange", "100,5", false, 0.5, 100, false, 0, "Допустимо от 0,5 до 100."},
    {"WholeNumber", "24", true, 1, 48, true, 24, ""},
    {"WholeWithAComma", "2,5", true, 1, 48, false, 0, "Здесь нужно целое число, например 24."},
    {"WholeBelow", "0", true, 1, 48, false, 0, "Допустимо от 1 до 48."},
    {"WholeHuge", "99999999999999999999999", true, 1, 48, false, 0, "Допустимо от 1 до 48."},
};
class FieldTest : public testing::TestWithParam<TFieldCase> {};
TEST_P(FieldTest, ReadsOrSaysWhy)
{
    const TFieldCase& c = GetParam();
    // The bounds are kept as doubles for both readers; the casts lose nothing because the rows
    // with Whole set use 1 and 48.
    const TField field = c.Whole ? ReadWhole(c.Text, (long long)c.Min, (long long)c.Max) : ReadNumber(c.Text, c.Min, c.Max);
    EXPECT_EQ(field.Ok, c.Ok);
    EXPECT_EQ(field.Message, c.Message);
    // Value is compared for accepted texts alone; the 0 in a refused row just fills the place.
    if (c.Ok) {
        EXPECT_DOUBLE_EQ(field.Value, c.Value);
    }
}
// The last argument names each test after its row, so a failure points at the row. Names must be
// unique within a table and free of spaces, or googletest stops the run.
INSTANTIATE_TEST_SUITE_P(Cases, FieldTest, testing::ValuesIn(FieldCases),
    [](const testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.Name); });

// The second argument allows more decimals: 0.125 keeps all three with 3. Zeros are dropped after
// the separator alone, so 100 stays "100". -0.001 rounds to zero and must then lose its minus sign
// as well.
TEST(Format, UsesACommaAndDropsTrailingZeros)
{
    EXPECT_EQ(Format(12.5), "12,5");
    EXPECT_EQ(Format(15.4), "15,4");
    EXPECT_EQ(Format(100), "100");
    EXPECT_EQ(Format(0.125, 3), "0,125");
    EXPECT_EQ(Format(-0.001), "0");
}

// The longest channel, permanent link and cords of a medium at a speed (0: refused).
struct TLimitCase {
    // In a refused row Port is empty and all three lengths are 0. Coax and fibre rows have a
    // Channel but 0 for Link and Cords, since just the whole length is limited there.
    const char* Name;
    TMedium Medium;
    TSpeed Speed;
    const char* Port;
    double Channel, Link, Cords;
};
// Several media come in pairs, a speed still carried and a faster one refused, so a limit moved by
// one step shows up. For twisted pair Link and Cords usually add up to Channel (90 + 10, 24 + 6),
// but Cat 6 at 10G has 55, 55 and 10: there a link and cords that each pass can still make too
// long a channel.
const TLimitCase LimitCases[] = {
    {"Cat3Carries10BaseT", TMedium::Cat3, TSpeed::M10, "10BASE-T", 100, 90, 10},
    {"Cat3RefusesFastEthernet", TMedium::Cat3, TSpeed::M100, "", 0, 0, 0},
    {"Cat5Carries1000BaseT", TMedium::Cat5, TSpeed::G1, "1000BASE-T", 100, 90, 10},
    {"Cat5Refuses2_5G", TMedium::Cat5, TSpeed::G2_5, "", 0, 0, 0},
    {"Cat5eCarries5G", TMedium::Cat5e, TSpeed::G5, "5GBASE-T", 100, 90, 10},
    {"Cat5eRefuses10G", TMedium::Cat5e, TSpeed::G10, "", 0, 0, 0},
    {"Cat6Carries10GTo55m", TMedium::Cat6, TSpeed::G10, "10GBASE-T", 55, 55, 10},
    {"Cat6ACarries10GTo100m", TMedium::Cat6A, TSpeed::G10, "10GBASE-T", 100, 90, 10},
    {"Cat7Carries10GTo100m", TMedium::Cat7, TSpeed::G10, "10GBASE-T", 100, 90, 10},
    {"Cat7Refuses25G", TMedium::Cat7, TSpeed::G25, "", 0, 0, 0},
    {"Cat8Carries40GTo30m", TMedium::Cat8, TSpeed::G40, "40GBASE-T", 30, 24, 6},
    {"Cat8Carries25GTo30m", TMedium::Cat8, TSpeed::G25, "25GBASE-T", 30, 24, 6},
    {"TwistedPairRefuses100G", TMedium::Cat8, TSpeed::G100, "", 0, 0, 0},
    {"ThinCoaxSegment185m", TMedium::Thin10Base2, TSpeed::M10, "10BASE2", 185, 0, 0},
    {"ThickCoaxSegment500m", TMedium::Thick10Base5, TSpeed::M10, "10BASE5", 500, 0, 0},
    {"CoaxOnlyAt10M", TMedium::Thin10Base2, TSpeed::M100, "", 0, 0, 0},
    {"Om3At1GSx550m", TMedium::OM3, TSpeed::G1, "1000BASE-SX", 550, 0, 0},
    {"Om3At10GSr300m", TMedium::OM3, TSpeed::G10, "10GBASE-SR", 300, 0, 0},
    {"Om4At10GSr400m", TMedium::OM4, TSpeed::G10, "10GBASE-SR", 400, 0, 0},
    {"Om4At25GSr100m", TMedium::OM4, TSpeed::G25, "25GBASE-SR", 100, 0, 0},
    {"Om3At40GSr4100m", TMedium::OM3, TSpeed::G40, "40GBASE-SR4", 100, 0, 0},
    {"Om4At100GSr4100m", TMedium::OM4, TSpeed::G100, "100GBASE-SR4", 100, 0, 0},
    {"Os2At1GLx5km", TMedium::OS2, TSpeed::G1, "1000BASE-LX", 5000, 0, 0},
    {"Os2At10GLr10km", TMedium::OS2, TSpeed::G10, "10GBASE-LR", 10000, 0, 0},
    {"Om3At10MFl2km", TMedium::OM3, TSpeed::M10, "10BASE-FL", 2000, 0, 0},
    {"Os2Refuses10M", TMedium::OS2, TSpeed::M10, "", 0, 0, 0},
    {"FibreRefuses2_5G", TMedium::OM4, TSpeed::G2_5, "", 0, 0, 0},
};
class LimitTest : public testing::TestWithParam<TLimitCase> {};
TEST_P(LimitTest, MatchesThePublishedFigures)
{
    const TLimitCase& c = GetParam();
    const TChannelLimits limits = LimitsOf(c.Medium, c.Speed);
    // The table has no field for support: a Channel above 0 stands for it, so a supported row must
    // never have 0 there.
    EXPECT_EQ(limits.Supported, c.Channel > 0);
    EXPECT_EQ(limits.Port, c.Port);
    EXPECT_EQ(limits.Channel, c.Channel);
    EXPECT_EQ(limits.Link, c.Link);
    EXPECT_EQ(limits.Cords, c.Cords);
    // A refusal text and support exclude each other: exactly one of them must be present. The text
    // is printed on failure to show which reason came back.
    EXPECT_EQ(limits.Refusal.empty(), limits.Supported) << limits.Refusal;
}
INSTANTIATE_TEST_SUITE_P(Cases, LimitTest, testing::ValuesIn(LimitCases),
    [](const testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.Name); });

// Goes through Media and Speeds themselves, so an entry added to either list is covered without a
// new row. It asks merely that a text exists, the source for a supported pair and the refusal for
// the others; the figures are checked by LimitTest.
TEST(Limits, EveryCombinationHasAnAnswer)
{
    for (TMedium medium : Media)
        for (TSpeed speed : Speeds) {
            const TChannelLimits limits = LimitsOf(medium, speed);
            EXPECT_NE(limits.Supported ? limits.Source : limits.Refusal, "") << MediumName(medium) << " " << SpeedName(speed);
        }
}

// Run lists the medium, the speed, the length of the permanent link or segment, the length of the
// cords, the number of taps and the metres between taps. The last two are 0 for twisted pair and
// fibre.
struct TRunCase {
    const char* Name;
    TCableRun Run;
    // Can be false with a positive Margin: 150 m of thin coax leaves 35 m of 185, but its 32 taps
    // are over the limit of 30.
    bool Fits;
    // The smallest room left under the length limits, negative when one is exceeded. For 70 m of
    // link and 5 m of cords the channel leaves 25, the link 20 and the cords 5, so Margin is 5.
    // Taps don't change it, and a refused speed gives 0.
    double Margin;
    const char* Verdict;
};
// Taps take up one gap fewer than their number: 30 taps at 0.5 m need 29 × 0.5 = 14.5 m, too much
// for a 10 m segment. Reaching a limit exactly is allowed, as with 185 m of thin coax. On thick
// coax the spacing must be a multiple of 2.5 m, so 5 passes and 3 doesn't. When length and taps
// both fail, the verdict puts the length first.
const TRunCase RunCases[] = {
    {"NinetyAndTen", {TMedium::Cat5e, TSpeed::G1, 90, 10, 0, 0}, true, 0, "Линия укладывается в нормы: запас 0 м."},
    {"ShortChannel", {TMedium::Cat6, TSpeed::G1, 70, 5, 0, 0}, true, 5, "Линия укладывается в нормы: запас 5 м."},
    {"LinkTooLong", {TMedium::Cat5e, TSpeed::G1, 95, 3, 0, 0}, false, -5,
        "Линия не укладывается в нормы: длиннее допустимого на 5 м."},
    {"CordsTooLong", {TMedium::Cat6A, TSpeed::G10, 80, 12.5, 0, 0}, false, -2.5,
        "Линия не укладывается в нормы: длиннее допустимого на 2,5 м."},
    {"Cat6At10GPast55m", {TMedium::Cat6, TSpeed::G10, 50, 7, 0, 0}, false, -2,
        "Линия не укладывается в нормы: длиннее допустимого на 2 м."},
    {"Cat8At40GWithin30m", {TMedium::Cat8, TSpeed::G40, 20, 4, 0, 0}, true, 2, "Линия укладывается в нормы: запас 2 м."},
    {"Om3At10GWithin300m", {TMedium::OM3, TSpeed::G10, 280, 10, 0, 0}, true, 10, "Линия укладывается в нормы: запас 10 м."},
    {"Om3At10GPast300m", {TMedium::OM3, TSpeed::G10, 350, 5, 0, 0}, false, -55,
        "Линия не укладывается в нормы: длиннее допустимого на 55 м."},
    {"ThinCoaxFull", {TMedium::Thin10Base2, TSpeed::M10, 185, 0, 30, 0.5}, true, 0, "Линия укладывается в нормы: запас 0 м."},
    {"ThinCoaxTooManyTaps", {TMedium::Thin10Base2, TSpeed::M10, 150, 0, 32, 1}, false, 35,
        "Сегмент не укладывается в нормы: подключений 32 при допустимых 30 — на 2 больше."},
    {"ThinCoaxTapsTooClose", {TMedium::Thin10Base2, TSpeed::M10, 100, 0, 10, 0.3}, false, 85,
        "Сегмент не укладывается в нормы: подключения ближе 0,5 м друг к другу."},
    {"ThickCoaxOnMarks", {TMedium::Thick10Base5, TSpeed::M10, 500, 0, 100, 5}, true, 0, "Линия укладывается в нормы: запас 0 м."},
    {"ThickCoaxOffMarks", {TMedium::Thick10Base5, TSpeed::M10, 400, 0, 20, 3}, false, 100,
        "Сегмент не укладывается в нормы: подключения не на метках через 2,5 м."},
    {"ThickCoaxTooLongAndCrowded", {TMedium::Thick10Base5, TSpeed::M10, 520, 0, 101, 2.5}, false, -20,
        "Линия не укладывается в нормы: длиннее допустимого на 20 м. Кроме того: подключений 101 при допустимых 100 — на 1 больше."},
    {"TapsDoNotFitOnTheSegment", {TMedium::Thin10Base2, TSpeed::M10, 10, 0, 30, 0.5}, false, 175,
        "Сегмент не укладывается в нормы: 30 подключений через 0,5 м занимают 14,5 м, больше длины сегмента."},
    // The exercise of docs/guide.ru.md on the 10BASE2 network of lan.dat.
    {"GuideThinCoaxAt190m", {TMedium::Thin10Base2, TSpeed::M10, 190, 0, 2, 190}, false, -5,
        "Линия не укладывается в нормы: длиннее допустимого на 5 м."},
    {"GuideThinCoaxHalves", {TMedium::Thin10Base2, TSpeed::M10, 95, 0, 2, 95}, true, 90,
        "Линия укладывается в нормы: запас 90 м."},
    {"GuideThinCoaxFullOfTaps", {TMedium::Thin10Base2, TSpeed::M10, 95, 0, 30, 0.5}, true, 90,
        "Линия укладывается в нормы: запас 90 м."},
    {"GuideThinCoaxOneTapTooMany", {TMedium::Thin10Base2, TSpeed::M10, 95, 0, 31, 0.5}, false, 90,
        "Сегмент не укладывается в нормы: подключений 31 при допустимых 30 — на 1 больше."},
    {"RefusedSpeed", {TMedium::Cat5e, TSpeed::G10, 10, 1, 0, 0}, false, 0,
        "10GBASE-T по Cat 5e не работает: нужна Cat 6 (до 55 м), Cat 6A или Cat 7."},
};
class RunTest : public testing::TestWithParam<TRunCase> {};
TEST_P(RunTest, FitsOrSaysByHowMuch)
{
    const TRunCase& c = GetParam();
    const TCableCheck check = CheckRun(c.Run);
    EXPECT_EQ(check.Fits, c.Fits);
    EXPECT_DOUBLE_EQ(check.Margin, c.Margin);
    EXPECT_EQ(check.Verdict, c.Verdict);
    // The working is left out just when the speed is refused; a run that is merely too long must
    // still show it.
    EXPECT_EQ(check.How.empty(), !LimitsOf(c.Run.Medium, c.Run.Speed).Supported);
}
INSTANTIATE_TEST_SUITE_P(Cases, RunTest, testing::ValuesIn(RunCases),
    [](const testing::TestParamInfo<TRunCase>& info) { return std::string(info.param.Name); });

// Pins the order of the lines: the standard first, then channel, link and cords. The channel
// passes at 98 m while the link fails at 95 m, so each line must be judged against its own limit.
TEST(Run, HowShowsTheUsersNumbersAndTheStandard)
{
    const TCableCheck check = CheckRun({TMedium::Cat5e, TSpeed::G1, 95, 3, 0, 0});
    EXPECT_EQ(check.How, (std::vector<std::string>{
        "Порт 1000BASE-T: IEEE 802.3, раздел 40; канал 100 м = 90 м стационарной линии + 10 м шнуров (TIA-568, ISO/IEC 11801).",
        "Канал = 95 + 3 = 98 м ≤ 100 м",
        "Стационарная линия = 95 м > 90 м — превышение на 5 м",
        "Шнуры = 3 м ≤ 10 м",
    }));
}

// Path holds the segments, the repeaters and the segments with stations, in that order.
struct TPathCase {
    const char* Name;
    TCollisionPath Path;
    bool Fits;
    const char* Verdict;
};
// Besides the upper limits the numbers must agree with each other: n segments need n − 1
// repeaters, so 3 segments with 1 repeater fail though both are within bounds. Likewise 2 segments
// can't have 3 with stations. SixSegments breaks two limits, and the verdict must name both.
const TPathCase PathCases[] = {
    {"FiveFourThree", {5, 4, 3}, true, "Правило 5-4-3 выполнено."},
    {"OneSegment", {1, 0, 1}, true, "Правило 5-4-3 выполнено."},
    {"GuideTwoHalvesAndARepeater", {2, 1, 2}, true, "Правило 5-4-3 выполнено."},
    {"SixSegments", {6, 5, 3}, false,
        "Правило 5-4-3 нарушено: сегментов на пути 6 при допустимых 5; повторителей 5 при допустимых 4."},
    {"FourPopulated", {5, 4, 4}, false, "Правило 5-4-3 нарушено: сегментов со станциями 4 при допустимых 3."},
    {"RepeatersDoNotMatch", {3, 1, 2}, false, "Правило 5-4-3 нарушено: на пути из 3 сегментов повторителей 2, а не 1."},
    {"MorePopulatedThanSegments", {2, 1, 3}, false, "Правило 5-4-3 нарушено: сегментов со станциями больше, чем сегментов."},
};
class PathTest : public testing::TestWithParam<TPathCase> {};
TEST_P(PathTest, Follows543)
{
    const TCableCheck check = Check543(GetParam().Path);
    EXPECT_EQ(check.Fits, GetParam().Fits);
    EXPECT_EQ(check.Verdict, GetParam().Verdict);
}
INSTANTIATE_TEST_SUITE_P(Cases, PathTest, testing::ValuesIn(PathCases),
    [](const testing::TestParamInfo<TPathCase>& info) { return std::string(info.param.Name); });

TEST(PoeClasses, PowerAtThePortAndAtTheDevice)
{
    // IEEE 802.3af/at/bt: class, PSE output, PD input, type.
    const struct {
        // Port is what the switch must supply and Device what arrives at the far end; for class 3
        // the cable may take 15.4 − 12.95 = 2.45 W. Class 0 has the same figures as class 3.
        int Class;
        double Port, Device;
        int Type;
    } classes[] = {{0, 15.4, 12.95, 1}, {1, 4.0, 3.84, 1}, {2, 7.0, 6.49, 1}, {3, 15.4, 12.95, 1}, {4, 30.0, 25.5, 2},
        {5, 45.0, 40.0, 3}, {6, 60.0, 51.0, 3}, {7, 75.0, 62.0, 4}, {8, 90.0, 71.3, 4}};
    for (const auto& c : classes) {
        // Adds the class number to a failure message, as the checks in the loop would otherwise
        // all look alike.
        SCOPED_TRACE(c.Class);
        EXPECT_DOUBLE_EQ(PortPower(c.Class), c.Port);
        EXPECT_DOUBLE_EQ(DevicePower(c.Class), c.Device);
        EXPECT_EQ(TypeOf(c.Class), c.Type);
    }
    // A type stands for its highest class.
    EXPECT_EQ(PoeKinds[0].Class, 3);
    // The places in PoeKinds matter as well as the classes: the cases below pick a device kind by
    // its index, so reordering the list would change what they test.
    EXPECT_EQ(PoeKinds[1].Class, 4);
    EXPECT_EQ(PoeKinds[2].Class, 6);
    EXPECT_EQ(PoeKinds[3].Class, 8);
}

// Each entry of Devices is an index into PoeKinds and a count. Switch holds the budget in watts,
// the number of PoE ports and the type of those ports. The index starts at 0 but the port type at
// 1: device kind 1 and port type 2 both mean 802.3at.
struct TPoeCase {
    const char* Name;
    std::vector<TPoeDevices> Devices;
    TPoeSwitch Switch;
    // Reserved counts every device asked for, also those left without power: ten class 1 devices
    // on eight ports still reserve 10 × 4 = 40 W. Margin is the budget less this sum.
    double Reserved, Margin;
    int Powered;
    std::vector<std::string> NotFitting;
};
// In BudgetShort seven cameras take 7 × 15.4 = 107.8 W of 120, and the 12.2 W left are too few for
// the eighth. In SmallOnesAfterABigOne the 90 W device is over the 60 W budget and is passed over,
// so three class 2 devices still get their 21 W.
const TPoeCase PoeCases[] = {
    // Eight af cameras take 8 × 15.4 W at the ports, not 8 × 12.95 W.
    {"CamerasFit", {{0, 8}}, {124, 8, 2}, 123.2, 0.8, 8, {}},
    {"BudgetShort", {{0, 8}}, {120, 24, 2}, 123.2, -3.2, 7, {"1 × 802.3af (Тип 1) (класс 3): не хватает бюджета мощности"}},
    {"TooFewPorts", {{5, 10}}, {370, 8, 1}, 40, 330, 8, {"2 × Класс 1 (класс 1): не хватает портов PoE"}},
    {"PortTypeTooWeak", {{1, 2}, {3, 1}}, {370, 24, 2}, 150, 220, 2,
        {"1 × 802.3bt Тип 4 (класс 8): порт 802.3at (Тип 2) даёт до 30 Вт, а нужно 90 Вт"}},
    // A big device that does not fit leaves the budget to the small ones after it.
    {"SmallOnesAfterABigOne", {{12, 1}, {6, 3}}, {60, 24, 4}, 111, -51, 3,
        {"1 × Класс 8 (класс 8): не хватает бюджета мощности"}},
    {"NoDevices", {{0, 0}}, {100, 8, 2}, 0, 100, 0, {}},
};
class PoeTest : public testing::TestWithParam<TPoeCase> {};
TEST_P(PoeTest, ReservesPortPowerAndNamesWhatDoesNotFit)
{
    const TPoeCase& c = GetParam();
    const TPoeCheck check = CheckPoe(c.Devices, c.Switch);
    // Figures such as 8 × 15.4 have no exact binary form, so sums and differences are compared
    // with a small tolerance.
    EXPECT_NEAR(check.Reserved, c.Reserved, 1e-9);
    EXPECT_NEAR(check.Margin, c.Margin, 1e-9);
    EXPECT_EQ(check.Powered, c.Powered);
    EXPECT_EQ(check.NotFitting, c.NotFitting);
    // A positive Margin isn't enough to fit: with too few ports, 330 W remain unused and two
    // devices still get no power.
    EXPECT_EQ(check.Fits, c.NotFitting.empty());
}

TEST(Poe, VerdictWhenSomeDoNotFit)
{
    EXPECT_EQ(CheckPoe({{0, 8}}, {120, 24, 2}).Verdict, "Коммутатор питает не все устройства: 7 шт. из 8; бюджета не хватает на 3,2 Вт.");
}
INSTANTIATE_TEST_SUITE_P(Cases, PoeTest, testing::ValuesIn(PoeCases),
    [](const testing::TestParamInfo<TPoeCase>& info) { return std::string(info.param.Name); });

TEST(Poe, HowSaysThePowerAtThePort)
{
    const TPoeCheck check = CheckPoe({{0, 4}, {1, 2}}, {150, 8, 2});
    // ASSERT stops the test here on a wrong count; with EXPECT the indexing below could read past
    // the end of a shorter list.
    ASSERT_EQ(check.How.size(), 3u);
    EXPECT_EQ(check.How[0], "Резерв = Σ число × мощность класса на порту коммутатора = 4 × 15,4 + 2 × 30 = 121,6 Вт "
                            "(IEEE 802.3af/at/bt; у самих устройств меньше: 12,95 Вт у класса 3, 25,5 Вт у класса 4, "
                            "остальное теряется в кабеле).");
    EXPECT_EQ(check.How[1], "Запас = бюджет − резерв = 150 − 121,6 = 28,4 Вт.");
    EXPECT_EQ(check.Verdict, "Коммутатор питает все устройства (6 шт.), запас 28,4 Вт.");
}

// Input holds the devices, the ports of a switch, how many of them go to uplinks, and the reserve
// in percent.
struct TPortsCase {
    const char* Name;
    TPortsInput Input;
    long long Runs, Switches, PanelPorts, Panels, PatchCords, Spare;
};
// ReserveRoundsUp: 40 devices and 15 % give 46 runs; each switch has 24 − 2 = 22 access ports, so
// 3 are needed and 66 − 46 = 20 stay free. Panels are counted by 24 ports whatever the switch has:
// 120 runs take 5 panels beside 48-port switches. Each run needs two patch cords. Without devices
// nothing is ordered, not even one switch.
const TPortsCase PortsCases[] = {
    {"OneSwitchExactly", {23, 24, 1, 0}, 23, 1, 23, 1, 46, 0},
    {"OneMoreTakesASecond", {24, 24, 1, 0}, 24, 2, 24, 1, 48, 22},
    {"ReserveRoundsUp", {40, 24, 2, 15}, 46, 3, 46, 2, 92, 20},
    {"FortyEightPorts", {100, 48, 4, 20}, 120, 3, 120, 5, 240, 12},
    {"NoDevices", {0, 24, 1, 10}, 0, 0, 0, 0, 0, 0},
};
class PortsTest : public testing::TestWithParam<TPortsCase> {};
TEST_P(PortsTest, CountsWhatToOrder)
{
    const TPortsCase& c = GetParam();
    const TPortsPlan plan = PlanPorts(c.Input);
    EXPECT_EQ(plan.Runs, c.Runs);
    EXPECT_EQ(plan.Switches, c.Switches);
    EXPECT_EQ(plan.PanelPorts, c.PanelPorts);
    EXPECT_EQ(plan.Panels, c.Panels);
    EXPECT_EQ(plan.PatchCords, c.PatchCords);
    EXPECT_EQ(plan.SparePorts, c.Spare);
}
INSTANTIATE_TEST_SUITE_P(Cases, PortsTest, testing::ValuesIn(PortsCases),
    [](const testing::TestParamInfo<TPortsCase>& info) { return std::string(info.param.Name); });

TEST(Ports, HowShowsTheUsersNumbers)
{
    const TPortsPlan plan = PlanPorts({40, 24, 2, 15});
    EXPECT_EQ(plan.How[0], "Линий = ⌈устройства × (100 + запас) / 100⌉ = ⌈40 × 115 / 100⌉ = 46.");
    EXPECT_EQ(plan.How[1], "Коммутаторов = ⌈линии / (портов − каскадных)⌉ = ⌈46 / (24 − 2)⌉ = 3; свободных портов доступа 20.");
}

TEST(Ups, RuntimeAndCapacityAreEachOthersInverse)
{
    // 600 VA at 0.6: 360 W; 864 Wh at 90 % through the inverter: 129.6 min.
    std::vector<std::string> how;
    // WattsOf returns the power and adds its working to how, which must then hold that one line.
    const double watts = WattsOf(600, 0.6, how);
    EXPECT_DOUBLE_EQ(watts, 360);
    EXPECT_EQ(how, std::vector<std::string>{"P = S × cos φ = 600 ВА × 0,6 = 360 Вт."});
    // The fields are watts, watt-hours, efficiency and minutes. Each function is given 0 for the
    // one it works out: the minutes here, the capacity in CapacityFor.
    const TUpsResult runtime = Runtime({watts, 864, 0.9, 0});
    EXPECT_NEAR(runtime.Minutes, 129.6, 1e-9);
    // The hours and minutes in brackets are cut, not rounded: 129.6 − 120 = 9.6 is shown as 9.
    EXPECT_EQ(runtime.How[0], "t = E × η / P × 60 = 864 Вт·ч × 0,9 / 360 Вт × 60 = 129,6 мин (2 ч 9 мин) "
                              "(баланс энергии: запас батареи, отданный через инвертор с КПД η).");
    // Feeds the runtime found above back in: 360 × 129.6 / 60 = 777.6 Wh at the load, and 777.6 /
    // 0.9 = 864 Wh in the battery. Dividing by the efficiency here undoes the multiplication in
    // Runtime.
    const TUpsResult capacity = CapacityFor({watts, 0, 0.9, 129.6});
    EXPECT_NEAR(capacity.CapacityWh, 864, 1e-9);
    EXPECT_EQ(capacity.How[0], "E = P × t / 60 / η = 360 Вт × 129,6 мин / 60 / 0,9 = 864 Вт·ч (баланс энергии).");
    EXPECT_NEAR(Runtime({100, 100, 1.0, 0}).Minutes, 60, 1e-9);
    // 500 W for 15 minutes is 125 Wh, and 125 / 0.85 is 147.0588235 when cut to seven decimals;
    // the tolerance is wider than above to allow for the digits dropped.
    EXPECT_NEAR(CapacityFor({500, 0, 0.85, 15}).CapacityWh, 147.0588235, 1e-6);
}

} // namespace
