/*
 * Works out the cabling order from the number of wired devices in one chain: devices with the
 * reserve give runs, and runs give switches, panels and cords. Whole units are rounded up at each
 * division, and the explanation repeats the same steps with their numbers.
 */
#include "ports.h"

namespace calculator {

namespace {

// Rounds up in integers; holds for a from zero up and b above zero.
long long CeilDiv(long long a, long long b)
{
    return (a + b - 1) / b;
}

std::string N(long long value)
{
    return std::to_string(value);
}

} // namespace

TPortsPlan PlanPorts(const TPortsInput& input)
{
    TPortsPlan plan;
    // Uplinks are taken off each switch before dividing, so this must stay above zero.
    const long long access = input.PortsPerSwitch - input.Uplinks;
    // 47 devices with 10 % reserve give 5170 / 100, so 52 runs; at 23 access ports that takes 3
    // switches with 17 ports spare, and 3 panels.
    plan.Runs = CeilDiv(input.Devices * (100 + input.ReservePercent), 100);
    plan.Switches = CeilDiv(plan.Runs, access);
    plan.PanelPorts = plan.Runs;
    plan.Panels = CeilDiv(plan.PanelPorts, 24);
    plan.PatchCords = 2 * plan.Runs;
    plan.SparePorts = plan.Switches * access - plan.Runs;
    plan.How = {
        "Линий = ⌈устройства × (100 + запас) / 100⌉ = ⌈" + N(input.Devices) + " × " + N(100 + input.ReservePercent)
            + " / 100⌉ = " + N(plan.Runs) + ".",
        "Коммутаторов = ⌈линии / (портов − каскадных)⌉ = ⌈" + N(plan.Runs) + " / (" + N(input.PortsPerSwitch) + " − "
            + N(input.Uplinks) + ")⌉ = " + N(plan.Switches) + "; свободных портов доступа " + N(plan.SparePorts) + ".",
        "Портов патч-панели — по одному на линию: " + N(plan.PanelPorts) + ", панелей по 24 порта ⌈" + N(plan.PanelPorts)
            + " / 24⌉ = " + N(plan.Panels) + ".",
        "Коммутационных шнуров — по два на линию (у панели и у розетки): 2 × " + N(plan.Runs) + " = " + N(plan.PatchCords)
            + "; каскадные порты " + N(plan.Switches) + " × " + N(input.Uplinks) + " = " + N(plan.Switches * input.Uplinks)
            + " соединяются отдельно.",
        "Структурированная кабельная система по TIA-568 и ISO/IEC 11801: каждая розетка — своя линия до патч-панели.",
    };
    return plan;
}

} // namespace calculator
