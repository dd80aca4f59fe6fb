#pragma once
// The window of tarvex.exe, «Расчет сети»: five pages, each of which reads its fields as
// they are typed, hands them to the calculator's arithmetic (calculator/) and shows the
// result with how it was obtained. It reads and stores nothing.

#include <QTabWidget>
#include <QWidget>

namespace calcwindow {

class TCablePage;
class TPoePage;
class TPortsPage;
class TIpPage;
class TUpsPage;

class TCalcWindow : public QWidget {
public:
    explicit TCalcWindow(QWidget* parent = nullptr);

    QTabWidget* Pages;
    TCablePage* Cable;
    TPoePage* Poe;
    TPortsPage* Ports;
    TIpPage* Ip;
    TUpsPage* Ups;
};

} // namespace calcwindow
