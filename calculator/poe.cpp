/*
 * Checks whether a PoE switch can feed a list of devices, and explains the sums. The check walks
 * the rows once, handing out ports and watts device by device, and counts those left without power
 * under one reason each. Two totals run side by side: the reserve of all listed devices, which
 * gives the margin, and the power really handed out, which decides whether the next device fits.
 */
#include "poe.h"

#include "numbers.h"

#include <iterator>

namespace calculator {

namespace {

// Power at the PSE's port and at the powered device, by class (IEEE 802.3bt, table 145-1;
// classes 0 to 4 as 802.3af and 802.3at give them).
constexpr double PortWatts[] = {15.4, 4.0, 7.0, 15.4, 30.0, 45.0, 60.0, 75.0, 90.0};
constexpr double DeviceWatts[] = {12.95, 3.84, 6.49, 12.95, 25.5, 40.0, 51.0, 62.0, 71.3};

std::string Watts(double value)
{
    return Format(value, 2) + " Вт";
}

} // namespace

// The class indexes the table directly, so it must be from 0 to 8.
double PortPower(int powerClass)
{
    return PortWatts[powerClass];
}

double DevicePower(int powerClass)
{
    return DeviceWatts[powerClass];
}

// Classes 0 to 3 give type 1, class 4 type 2, classes 5 and 6 type 3, and the rest type 4.
int TypeOf(int powerClass)
{
    return powerClass <= 3 ? 1 : powerClass == 4 ? 2 : powerClass <= 6 ? 3 : 4;
}

// Relies on the first four entries of PoeKinds being types 1 to 4 in that order; the single
// classes must stay after them.
std::string PortTypeName(int type)
{
    return PoeKinds[type - 1].Name;
}

TPoeCheck CheckPoe(const std::vector<TPoeDevices>& devices, const TPoeSwitch& poeSwitch)
{
    TPoeCheck check;
    std::string sum;
    std::string atDevice;
    int count = 0;
    double used = 0;
    int portsLeft = poeSwitch.Ports;
    for (const TPoeDevices& row : devices) {
        if (row.Count <= 0)
            continue;
        const TPoeKind& kind = PoeKinds[row.Kind];
        const double port = PortPower(kind.Class);
        count += row.Count;
        // Counts the whole row, devices that get no power included, so this can exceed the budget
        // while the power handed out does not.
        check.Reserved += row.Count * port;
        sum += (sum.empty() ? "" : " + ") + std::to_string(row.Count) + " × " + Format(port);
        atDevice += (atDevice.empty() ? "" : ", ") + Format(DevicePower(kind.Class)) + " Вт у класса "
            + std::to_string(kind.Class);
        // Devices take ports and power in the order listed; one that does not fit leaves
        // the rest to those after it.
        int noPort = 0, noType = 0, noPower = 0;
        // With a budget of 34 W and enough ports, two class 4 devices and then one of class 1 end
        // as follows: the first takes 30 W, the second is refused, and the last takes the
        // remaining 4 W.
        for (int k = 0; k < row.Count; ++k) {
            // The order of the tests picks the one reason reported: port type first, then ports,
            // then power.
            if (TypeOf(kind.Class) > poeSwitch.PortType)
                ++noType;
            else if (portsLeft == 0)
                ++noPort;
            else if (used + port > poeSwitch.Budget + 1e-9)
                ++noPower;
            else {
                --portsLeft;
                used += port;
                ++check.Powered;
            }
        }
        const std::string what = std::string(kind.Name) + " (класс " + std::to_string(kind.Class) + ")";
        if (noType)
            check.NotFitting.push_back(std::to_string(noType) + " × " + what + ": порт " + PortTypeName(poeSwitch.PortType)
                + " даёт до " + Watts(PortPower(PoeKinds[poeSwitch.PortType - 1].Class))
                + ", а нужно " + Watts(port));
        if (noPort)
            check.NotFitting.push_back(std::to_string(noPort) + " × " + what + ": не хватает портов PoE");
        if (noPower)
            check.NotFitting.push_back(std::to_string(noPower) + " × " + what + ": не хватает бюджета мощности");
    }
    // Negative when the list asks for more than the budget: four devices at 15.4 W on 60 W give
    // -1.6. A positive margin does not mean that all fit, since ports or their type may fall
    // short.
    check.Margin = poeSwitch.Budget - check.Reserved;
    check.Fits = check.NotFitting.empty();
    // With no devices the sums are empty strings, so the explanation is left out.
    if (count == 0) {
        check.Fits = true;
        check.Verdict = "Устройств с питанием PoE нет.";
        return check;
    }
    check.How.push_back("Резерв = Σ число × мощность класса на порту коммутатора = " + sum + " = " + Watts(check.Reserved)
        + " (IEEE 802.3af/at/bt; у самих устройств меньше: " + atDevice + ", остальное теряется в кабеле).");
    check.How.push_back("Запас = бюджет − резерв = " + Format(poeSwitch.Budget) + " − " + Format(check.Reserved) + " = "
        + Watts(check.Margin) + ".");
    check.How.push_back("Устройств " + std::to_string(count) + " при " + std::to_string(poeSwitch.Ports)
        + " портах PoE; порты и мощность раздаются по порядку строк.");
    // The shortage in watts is added only for a negative margin; otherwise the entries in
    // NotFitting carry the reason.
    check.Verdict = check.Fits ? "Коммутатор питает все устройства (" + std::to_string(count) + " шт.), запас "
            + Watts(check.Margin) + "."
                               : "Коммутатор питает не все устройства: " + std::to_string(check.Powered) + " шт. из "
            + std::to_string(count) + (check.Margin < 0 ? "; бюджета не хватает на " + Watts(-check.Margin) : "") + ".";
    return check;
}

} // namespace calculator
