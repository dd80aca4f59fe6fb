#pragma once
// «Кабельная линия»: the medium, the speed and the lengths of a run, or a coax segment
// with its taps; for 10 Mbit/s, the path of its collision domain (5-4-3).

#include "fields.h"

#include <QGroupBox>

namespace calcwindow {

class TCablePage : public QWidget {
public:
    explicit TCablePage(QWidget* parent = nullptr);
    void Recompute();

    QComboBox* Medium = nullptr;
    QComboBox* Speed = nullptr;
    TEditField Link;
    TEditField Cords;
    TEditField Taps;
    TEditField TapSpacing;
    QGroupBox* Domain = nullptr;
    TEditField Segments;
    TEditField Repeaters;
    TEditField Populated;
    TResultView* Result = nullptr;
    TResultView* DomainResult = nullptr;
};

} // namespace calcwindow
