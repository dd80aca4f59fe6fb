#pragma once
// Power over Ethernet: the power a switch reserves for its powered devices, by the
// power classes of IEEE 802.3af/at/bt at the switch's port (not at the device).

#include <string>
#include <vector>

namespace calculator {

// A powered device as chosen: by its type (the type's highest class) or by its class.
struct TPoeKind {
    const char* Name;
    int Class;
};
inline constexpr TPoeKind PoeKinds[] = {
    {"802.3af (Тип 1)", 3},
    {"802.3at (Тип 2)", 4},
    {"802.3bt Тип 3", 6},
    {"802.3bt Тип 4", 8},
    {"Класс 0", 0},
    {"Класс 1", 1},
    {"Класс 2", 2},
    {"Класс 3", 3},
    {"Класс 4", 4},
    {"Класс 5", 5},
    {"Класс 6", 6},
    {"Класс 7", 7},
    {"Класс 8", 8},
};

// A class's power at the switch's port and at the device, in watts, and the type of
// port that delivers it (1..4).
double PortPower(int powerClass);
double DevicePower(int powerClass);
int TypeOf(int powerClass);
// "802.3af (Тип 1)": the name of a port type.
std::string PortTypeName(int type);

struct TPoeDevices {
    int Kind = 0; // index into PoeKinds
    int Count = 0;
};

struct TPoeSwitch {
    double Budget = 0;
    int Ports = 0;
    int PortType = 2;
};

struct TPoeCheck {
    double Reserved = 0; // for every device listed
    double Margin = 0;   // budget less what is reserved
    int Powered = 0;     // devices that get a port and power, taken in the order listed
    std::vector<std::string> NotFitting;
    std::vector<std::string> How;
    std::string Verdict;
    bool Fits = false;
};
TPoeCheck CheckPoe(const std::vector<TPoeDevices>& devices, const TPoeSwitch& poeSwitch);

} // namespace calculator
