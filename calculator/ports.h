#pragma once
// Ports and cabling to order for the wired devices of an office: switches, patch-panel
// ports, cable runs and patch cords, with a reserve for growth.

#include <string>
#include <vector>

namespace calculator {

struct TPortsInput {
    long long Devices = 0;
    int PortsPerSwitch = 24;
    int Uplinks = 1;
    int ReservePercent = 0;
};

struct TPortsPlan {
    long long Runs = 0;         // cable runs, one an outlet, the reserve included
    long long Switches = 0;
    long long PanelPorts = 0;   // one a run
    long long Panels = 0;       // of 24 ports
    long long PatchCords = 0;   // two a run: at the panel and at the outlet
    long long SparePorts = 0;   // access ports left over on the switches
    std::vector<std::string> How;
};

// Uplinks must leave at least one access port: 0 < PortsPerSwitch - Uplinks.
TPortsPlan PlanPorts(const TPortsInput& input);

} // namespace calculator
