/*
 * Solves one energy balance in two directions: runtime from battery capacity, or capacity from a
 * wanted runtime. Both results carry the formula with its numbers and the same caveat, and both
 * need the load in watts, which can first be worked out from volt-amperes.
 */
#include "ups.h"

#include "numbers.h"

namespace calculator {

namespace {

// What the balance leaves out, said with every result.
const char* const Caveat
    = "Оценка сверху: при больших токах разряда (эффект Пекерта), на холоде и у старой батареи время меньше; "
      "сверяйтесь с таблицей времени автономной работы изготовителя ИБП.";

// From an hour up, hours and whole minutes are added: 90.5 gives "90,5 мин (1 ч 30 мин)". The
// small addition keeps a 60 that came out a hair low from being cut to 59.
std::string Minutes(double minutes)
{
    const long long whole = (long long)(minutes + 1e-9);
    std::string text = Format(minutes, 1) + " мин";
    if (whole >= 60)
        text += " (" + std::to_string(whole / 60) + " ч " + std::to_string(whole % 60) + " мин)";
    return text;
}

} // namespace

double WattsOf(double voltAmperes, double powerFactor, std::vector<std::string>& how)
{
    const double watts = voltAmperes * powerFactor;
    how.push_back("P = S × cos φ = " + Format(voltAmperes) + " ВА × " + Format(powerFactor) + " = " + Format(watts) + " Вт.");
    return watts;
}

TUpsResult Runtime(const TUpsInput& input)
{
    TUpsResult result;
    // The load is the divisor and must be above zero. 500 Wh at 0.9 and 300 W last 90 minutes.
    result.Minutes = input.CapacityWh * input.Efficiency / input.LoadWatts * 60;
    result.CapacityWh = input.CapacityWh;
    result.How = {
        "t = E × η / P × 60 = " + Format(input.CapacityWh) + " Вт·ч × " + Format(input.Efficiency, 3) + " / "
            + Format(input.LoadWatts) + " Вт × 60 = " + Minutes(result.Minutes) + " (баланс энергии: запас батареи, "
            + "отданный через инвертор с КПД η).",
        Caveat,
    };
    return result;
}

TUpsResult CapacityFor(const TUpsInput& input)
{
    TUpsResult result;
    result.Minutes = input.WantedMinutes;
    // The inverse of the runtime, so efficiency must be above zero: 300 W for 90 minutes at 0.9
    // needs 500 Wh.
    result.CapacityWh = input.LoadWatts * input.WantedMinutes / 60 / input.Efficiency;
    result.How = {
        "E = P × t / 60 / η = " + Format(input.LoadWatts) + " Вт × " + Format(input.WantedMinutes) + " мин / 60 / "
            + Format(input.Efficiency, 3) + " = " + Format(result.CapacityWh, 1) + " Вт·ч (баланс энергии).",
        Caveat,
    };
    return result;
}

} // namespace calculator
