#pragma once
// «Кабельная линия»: the medium, the speed and the lengths of a run, or a coax segment
// with its taps; for 10 Mbit/s, the path of its collision domain (5-4-3). The coax
// fields and the domain are null until the medium or the speed first needs them.

#include "fields.h"

#include <QVBoxLayout>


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
    QWidget* Domain = nullptr;
    TEditField Segments;
    TEditField Repeaters;
    TEditField Populated;
    TResultView* Result = nullptr;
    TResultView* DomainResult = nullptr;

private:
    void MakeCoaxFields();
    void MakeDomain();
    void Order();
    QFormLayout* LineForm = nullptr;
    QVBoxLayout* Inputs = nullptr;
    QVBoxLayout* Results = nullptr;
};

} // namespace calcwindow
