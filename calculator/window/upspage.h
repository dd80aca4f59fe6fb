#pragma once
// «ИБП»: the load, the battery and the inverter, and the runtime; or, for a wanted
// runtime, the battery capacity it needs.

#include "fields.h"

namespace calcwindow {

class TUpsPage : public QWidget {
public:
    explicit TUpsPage(QWidget* parent = nullptr);
    void Recompute();

    QComboBox* Task = nullptr;     // the runtime, or the capacity
    QComboBox* LoadUnit = nullptr; // watts, or volt-amperes
    TEditField Load;
    TEditField PowerFactor;
    TEditField Capacity;
    TEditField Wanted;
    TEditField Efficiency;
    TResultView* Result = nullptr;
};

} // namespace calcwindow
