#pragma once
// «Порты»: the wired devices, the switch's ports and uplinks and a reserve, and what to
// order for them.

#include "fields.h"

namespace calcwindow {

class TPortsPage : public QWidget {
public:
    explicit TPortsPage(QWidget* parent = nullptr);
    void Recompute();

    TEditField Devices;
    TEditField PortsPerSwitch;
    TEditField Uplinks;
    TEditField Reserve;
    TResultView* Result = nullptr;
};

} // namespace calcwindow
