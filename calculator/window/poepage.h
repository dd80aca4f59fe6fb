#pragma once
// «PoE»: rows of powered devices by type or class and their counts, and the switch's
// budget, PoE ports and port type.

#include "fields.h"

#include <array>

namespace calcwindow {

class TPoePage : public QWidget {
public:
    static constexpr int Rows = 5;
    explicit TPoePage(QWidget* parent = nullptr);
    void Recompute();

    std::array<QComboBox*, Rows> Kinds{};
    std::array<TEditField, Rows> Counts;
    TEditField Budget;
    TEditField Ports;
    QComboBox* PortType = nullptr;
    TResultView* Result = nullptr;
};

} // namespace calcwindow
