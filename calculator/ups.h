#pragma once
// The UPS: how long a battery holds a load through the inverter, or the battery a wanted
// runtime needs, by the energy balance.

#include <string>
#include <vector>

namespace calculator {

struct TUpsInput {
    double LoadWatts = 0;     // the active power: watts, or VA × power factor
    double CapacityWh = 0;    // for the runtime
    double Efficiency = 0.9;  // of the inverter, 0..1
    double WantedMinutes = 0; // for the capacity
};

struct TUpsResult {
    double Minutes = 0;
    double CapacityWh = 0;
    std::vector<std::string> How;
};

// The load in watts from volt-amperes and the power factor, and how.
double WattsOf(double voltAmperes, double powerFactor, std::vector<std::string>& how);
TUpsResult Runtime(const TUpsInput& input);
TUpsResult CapacityFor(const TUpsInput& input);

} // namespace calculator
