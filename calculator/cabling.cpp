/*
 * Checks a cable run and a 10 Mbit/s collision path and words the verdict in Russian. Two tables
 * of ports are the data: LimitsOf picks the row for the speed, tests whether the medium carries
 * it, and returns limits or a refusal. CheckRun hands those limits to Against, which narrows the
 * margin and adds a line of working for each length, and Conclude turns the smallest margin into
 * the verdict; coax then adds its rules for taps. Check543 stands apart and uses neither the
 * tables nor a margin.
 */
#include "cabling.h"

#include "numbers.h"

#include <cmath>

namespace calculator {

namespace {

// The least category of twisted pair that carries each speed, from the lowest.
struct TTwistedPairPort {
    TSpeed Speed;
    const char* Port;
    // Compared by enumerator value in LimitsOf, so the twisted pairs in TMedium must stay in
    // rising order.
    TMedium Least;
    const char* Clause;
};
// Searched by speed, and the first match wins, so a second row for a speed would have no effect.
// 100 Gbit/s has no row, which leads LimitsOf to its last refusal.
constexpr TTwistedPairPort TwistedPairPorts[] = {
    {TSpeed::M10, "10BASE-T", TMedium::Cat3, "IEEE 802.3, раздел 14"},
    {TSpeed::M100, "100BASE-TX", TMedium::Cat5, "IEEE 802.3, раздел 25"},
    {TSpeed::G1, "1000BASE-T", TMedium::Cat5, "IEEE 802.3, раздел 40"},
    {TSpeed::G2_5, "2.5GBASE-T", TMedium::Cat5e, "IEEE 802.3bz, раздел 126"},
    {TSpeed::G5, "5GBASE-T", TMedium::Cat5e, "IEEE 802.3bz, раздел 126"},
    {TSpeed::G10, "10GBASE-T", TMedium::Cat6, "IEEE 802.3an, раздел 55"},
    {TSpeed::G25, "25GBASE-T", TMedium::Cat8, "IEEE 802.3bq, раздел 113"},
    {TSpeed::G40, "40GBASE-T", TMedium::Cat8, "IEEE 802.3bq, раздел 113"},
};

// Fibre ports of each speed and their reach: multimode OM3, OM4, single-mode OS2 (0: none).
struct TFibrePort {
    TSpeed Speed;
    const char* Multimode;
    double OM3;
    double OM4;
    const char* SingleMode;
    double OS2;
};
// There are no rows for 2.5 and 5 Gbit/s, so LimitsOf refuses them over fibre.
constexpr TFibrePort FibrePorts[] = {
    {TSpeed::M10, "10BASE-FL", 2000, 2000, "", 0},
    {TSpeed::M100, "100BASE-FX", 2000, 2000, "100BASE-LX10", 10000},
    {TSpeed::G1, "1000BASE-SX", 550, 550, "1000BASE-LX", 5000},
    {TSpeed::G10, "10GBASE-SR", 300, 400, "10GBASE-LR", 10000},
    {TSpeed::G25, "25GBASE-SR", 70, 100, "25GBASE-LR", 10000},
    {TSpeed::G40, "40GBASE-SR4", 100, 150, "40GBASE-LR4", 10000},
    {TSpeed::G100, "100GBASE-SR4", 70, 100, "100GBASE-LR4", 10000},
};

std::string Metres(double value)
{
    return Format(value, 2) + " м";
}

// Supported stays false and the figures stay zero, so a caller has to look at Supported before it
// uses a limit.
TChannelLimits Refuse(std::string why)
{
    TChannelLimits limits;
    limits.Refusal = std::move(why);
    return limits;
}

// One length against its limit, written into how: "a ≤ b: 95 м ≤ 100 м".
void Against(TCableCheck& check, const std::string& what, const std::string& formula, double value, double limit)
{
    // Keeps the smallest margin so far, so the caller must first set Margin to a real limit: the
    // default 0 would hide any spare length. A link of 92 m with 5 m of cords gives 100 - 97 = 3,
    // then 90 - 92 = -2, then 10 - 5 = 5, and -2 stays.
    check.Margin = std::min(check.Margin, limit - value);
    check.How.push_back(what + (formula.empty() ? "" : " = " + formula) + " = " + Metres(value)
        + (value <= limit ? " ≤ " : " > ") + Metres(limit) + (value <= limit ? "" : " — превышение на " + Metres(value - limit)));
}

// Call it after the last Against. A margin of exactly 0 fits.
void Conclude(TCableCheck& check)
{
    check.Fits = check.Margin >= 0;
    check.Verdict = check.Fits ? "Линия укладывается в нормы: запас " + Metres(check.Margin) + "."
                               : "Линия не укладывается в нормы: длиннее допустимого на " + Metres(-check.Margin) + ".";
}

} // namespace

// LimitsOf cuts these names up: it drops the words before the category by their length and takes a
// fibre's grade from after the last space. A change of wording here has to keep both working.
std::string MediumName(TMedium medium)
{
    switch (medium) {
    case TMedium::Cat3: return "Витая пара Cat 3";
    case TMedium::Cat5: return "Витая пара Cat 5";
    case TMedium::Cat5e: return "Витая пара Cat 5e";
    case TMedium::Cat6: return "Витая пара Cat 6";
    case TMedium::Cat6A: return "Витая пара Cat 6A";
    case TMedium::Cat7: return "Витая пара Cat 7";
    case TMedium::Cat8: return "Витая пара Cat 8";
    case TMedium::Thin10Base2: return "Тонкий коаксиал (10BASE2)";
    case TMedium::Thick10Base5: return "Толстый коаксиал (10BASE5)";
    case TMedium::OM3: return "Многомодовое волокно OM3";
    case TMedium::OM4: return "Многомодовое волокно OM4";
    case TMedium::OS2: return "Одномодовое волокно OS2";
    }
    return {};
}

std::string SpeedName(TSpeed speed)
{
    switch (speed) {
    case TSpeed::M10: return "10 Мбит/с";
    case TSpeed::M100: return "100 Мбит/с";
    case TSpeed::G1: return "1 Гбит/с";
    case TSpeed::G2_5: return "2,5 Гбит/с";
    case TSpeed::G5: return "5 Гбит/с";
    case TSpeed::G10: return "10 Гбит/с";
    case TSpeed::G25: return "25 Гбит/с";
    case TSpeed::G40: return "40 Гбит/с";
    case TSpeed::G100: return "100 Гбит/с";
    }
    return {};
}

// Twisted pair is the default, so a new coax or fibre medium must be added to the cases or it will
// be looked up among the twisted pairs.
TMediumKind KindOf(TMedium medium)
{
    switch (medium) {
    case TMedium::Thin10Base2:
    case TMedium::Thick10Base5: return TMediumKind::Coax;
    case TMedium::OM3:
    case TMedium::OM4:
    case TMedium::OS2: return TMediumKind::Fibre;
    default: return TMediumKind::TwistedPair;
    }
}

TChannelLimits LimitsOf(TMedium medium, TSpeed speed)
{
    TChannelLimits limits;
    switch (KindOf(medium)) {
    case TMediumKind::Coax: {
        const bool thin = medium == TMedium::Thin10Base2;
        if (speed != TSpeed::M10)
            return Refuse(std::string(thin ? "10BASE2" : "10BASE5") + " работает только на 10 Мбит/с.");
        limits.Supported = true;
        limits.Port = thin ? "10BASE2" : "10BASE5";
        limits.Source = thin ? "IEEE 802.3, раздел 10" : "IEEE 802.3, раздел 8";
        limits.Channel = thin ? 185 : 500;
        limits.Taps = thin ? 30 : 100;
        limits.TapSpacing = thin ? 0.5 : 2.5;
        return limits;
    }
    case TMediumKind::Fibre:
        for (const TFibrePort& port : FibrePorts) {
            if (port.Speed != speed)
                continue;
            const double reach = medium == TMedium::OM3 ? port.OM3 : medium == TMedium::OM4 ? port.OM4 : port.OS2;
            // Only the 10 Mbit/s row has a zero, and only for OS2, which is why the text can name
            // that speed outright.
            if (reach == 0)
                return Refuse("Для 10 Мбит/с по одномодовому волокну порта в IEEE 802.3 нет: 10BASE-FL идёт по многомодовому.");
            limits.Supported = true;
            limits.Port = medium == TMedium::OS2 ? port.SingleMode : port.Multimode;
            limits.Source = "IEEE 802.3, дальность " + limits.Port + " по " + MediumName(medium).substr(MediumName(medium).rfind(' ') + 1);
            limits.Channel = reach;
            return limits;
        }
        return Refuse("Для " + SpeedName(speed) + " по волокну порта в IEEE 802.3 нет: выберите 1 или 10 Гбит/с.");
    case TMediumKind::TwistedPair:
        break;
    }
    for (const TTwistedPairPort& port : TwistedPairPorts) {
        if (port.Speed != speed)
            continue;
        // Cat 5 comes before Cat 5e in TMedium, so 2.5 Gbit/s over Cat 5 is refused, while Cat 6
        // passes.
        if (int(medium) < int(port.Least)) {
            const std::size_t prefix = std::string("Витая пара ").size();
            // At 10 Gbit/s the bare minimum would mislead, since Cat 6 reaches only 55 m there, so
            // the choices are spelled out.
            const std::string need = speed == TSpeed::G10 ? "Cat 6 (до 55 м), Cat 6A или Cat 7"
                                                          : "категория не ниже " + MediumName(port.Least).substr(prefix);
            return Refuse(port.Port + std::string(" по ") + MediumName(medium).substr(prefix) + " не работает: нужна "
                + need + ".");
        }
        limits.Supported = true;
        limits.Port = port.Port;
        // The classic channel: 90 m of permanent link and 10 m of cords (TIA-568, ISO/IEC 11801).
        limits.Channel = 100;
        limits.Link = 90;
        limits.Cords = 10;
        limits.Source = std::string(port.Clause) + "; канал 100 м = 90 м стационарной линии + 10 м шнуров (TIA-568, ISO/IEC 11801)";
        if (speed == TSpeed::G100)
            break;
        if (medium == TMedium::Cat8) {
            limits.Channel = 30;
            limits.Link = 24;
            limits.Cords = 6;
            limits.Source = std::string(port.Clause) + "; категория 8 нормирована для канала 30 м = 24 м стационарной линии + 6 м шнуров (TIA-568.2-D)";
        } else if (speed == TSpeed::G10 && medium == TMedium::Cat6) {
            // Replaces the 100 m and 90 m set above, while the cords stay at 10 m. A link of 50 m
            // with 6 m of cords makes 56 m, 1 m too long, though each part is within its own
            // limit.
            limits.Channel = 55;
            limits.Link = 55;
            limits.Source = std::string(port.Clause) + "; 10GBASE-T по категории 6 — канал до 55 м (TIA TSB-155, ISO/IEC TR 24750)";
        }
        return limits;
    }
    return Refuse("Для " + SpeedName(speed) + " по витой паре порта нет: нужна оптика.");
}

// A refusal comes back with Fits false, Margin 0 and an empty How, so its margin says nothing
// about length.
TCableCheck CheckRun(const TCableRun& run)
{
    const TChannelLimits limits = LimitsOf(run.Medium, run.Speed);
    TCableCheck check;
    if (!limits.Supported) {
        check.Verdict = limits.Refusal;
        return check;
    }
    check.Margin = limits.Channel;
    check.How.push_back("Порт " + limits.Port + ": " + limits.Source + ".");
    switch (KindOf(run.Medium)) {
    case TMediumKind::TwistedPair:
        Against(check, "Канал", Format(run.Link) + " + " + Format(run.Cords), run.Link + run.Cords, limits.Channel);
        Against(check, "Стационарная линия", "", run.Link, limits.Link);
        Against(check, "Шнуры", "", run.Cords, limits.Cords);
        break;
    case TMediumKind::Fibre:
        // LimitsOf sets no Link or Cords for fibre; checking against their zeros would fail a run
        // of any length.
        Against(check, "Канал", Format(run.Link) + " + " + Format(run.Cords), run.Link + run.Cords, limits.Channel);
        break;
    case TMediumKind::Coax: {
        Against(check, "Сегмент", "", run.Link, limits.Channel);
        // Concludes on length first, because the faults found below either replace this verdict or
        // are added to it.
        Conclude(check);
        const bool thin = run.Medium == TMedium::Thin10Base2;
        std::vector<std::string> faults;
        if (run.Taps > limits.Taps)
            faults.push_back("подключений " + std::to_string(run.Taps) + " при допустимых " + std::to_string(limits.Taps)
                + " — на " + std::to_string(run.Taps - limits.Taps) + " больше");
        check.How.push_back("Подключений " + std::to_string(run.Taps) + (run.Taps <= limits.Taps ? " ≤ " : " > ")
            + std::to_string(limits.Taps) + " на сегмент.");
        if (thin) {
            check.How.push_back("Расстояние между подключениями " + Metres(run.TapSpacing)
                + (run.TapSpacing >= limits.TapSpacing ? " ≥ " : " < ") + Metres(limits.TapSpacing) + ".");
            if (run.Taps > 1 && run.TapSpacing < limits.TapSpacing)
                faults.push_back("подключения ближе " + Metres(limits.TapSpacing) + " друг к другу");
        } else {
            // Taps of thick coax go only on its marks, every 2.5 m.
            const double steps = run.TapSpacing / limits.TapSpacing;
            // The tolerance absorbs rounding in the division. 7.5 m gives 3 steps and passes, 6 m
            // gives 2.4 and fails; 0 m is a whole number of steps too, so the first test asks for
            // at least one.
            const bool onMarks = steps >= 1 - 1e-9 && std::fabs(steps - std::round(steps)) < 1e-9;
            check.How.push_back("Расстояние между подключениями " + Metres(run.TapSpacing)
                + (onMarks ? " кратно " : " не кратно ") + Metres(limits.TapSpacing) + " (метки на кабеле).");
            if (run.Taps > 1 && !onMarks)
                faults.push_back("подключения не на метках через " + Metres(limits.TapSpacing));
        }
        // Taps spaced as given have to fit on the segment.
        if (run.Taps > 1 && (run.Taps - 1) * run.TapSpacing > run.Link + 1e-9)
            faults.push_back(std::to_string(run.Taps) + " подключений через " + Metres(run.TapSpacing) + " занимают "
                + Metres((run.Taps - 1) * run.TapSpacing) + ", больше длины сегмента");
        // Margin keeps speaking of length alone: 100 m of thin coax with 31 taps has 85 m to spare
        // and still does not fit. If the length is over as well, its verdict is kept and the
        // faults follow it.
        if (!faults.empty()) {
            check.Fits = false;
            std::string text;
            for (const std::string& fault : faults)
                text += (text.empty() ? "" : "; ") + fault;
            check.Verdict = (check.Margin >= 0 ? "Сегмент не укладывается в нормы: " : check.Verdict + " Кроме того: ") + text + ".";
        }
        // Returns here because the Conclude after the switch would set Fits again from the margin
        // and drop the faults.
        return check;
    }
    }
    Conclude(check);
    return check;
}

TCableCheck Check543(const TCollisionPath& path)
{
    TCableCheck check;
    std::vector<std::string> faults;
    // A rule writes its line into How whether kept or broken, and a fault only when broken: 6
    // segments give "6 > 5" in How and a fault naming both numbers.
    auto rule = [&](const char* what, const char* fault, int value, int limit) {
        check.How.push_back(std::string(what) + ": " + std::to_string(value) + (value <= limit ? " ≤ " : " > ")
            + std::to_string(limit) + ".");
        if (value > limit)
            faults.push_back(std::string(fault) + " " + std::to_string(value) + " при допустимых " + std::to_string(limit));
    };
    rule("Сегментов на пути", "сегментов на пути", path.Segments, 5);
    rule("Повторителей", "повторителей", path.Repeaters, 4);
    rule("Сегментов с подключёнными станциями", "сегментов со станциями", path.Populated, 3);
    check.How.push_back("Правило 5-4-3 для домена коллизий 10 Мбит/с (IEEE 802.3, раздел 13).");
    // The path is a chain with one repeater between neighbours, so 5 segments need 4. A path of 4
    // segments with 4 repeaters keeps within the limits above and still fails here.
    if (path.Repeaters != path.Segments - 1)
        faults.push_back("на пути из " + std::to_string(path.Segments) + " сегментов повторителей "
            + std::to_string(path.Segments - 1) + ", а не " + std::to_string(path.Repeaters));
    // Catches counts that contradict each other within the limits: 3 populated segments pass the
    // rule above, but not on a path of 2.
    if (path.Populated > path.Segments)
        faults.push_back("сегментов со станциями больше, чем сегментов");
    check.Fits = faults.empty();
    std::string text;
    for (const std::string& fault : faults)
        text += (text.empty() ? "" : "; ") + fault;
    check.Verdict = check.Fits ? "Правило 5-4-3 выполнено." : "Правило 5-4-3 нарушено: " + text + ".";
    return check;
}

} // namespace calculator
