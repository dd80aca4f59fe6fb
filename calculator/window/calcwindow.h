#pragma once
// The window of tarvex.exe, «Расчет сети»: five pages, each of which reads its fields as
// they are typed, hands them to the calculator's arithmetic (calculator/) and shows the
// result with how it was obtained. It reads and stores nothing. A page is made when it is
// first turned to (or asked for), so that the window's first frame waits for one page only.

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
    TCablePage* Cable();
    TPoePage* Poe();
    TPortsPage* Ports();
    TIpPage* Ip();
    TUpsPage* Ups();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakePage(int index);
    // The page at index, made in its place on the tab if it is not there yet.
    template <typename T>
    T* Made(int index);
    QWidget* MadePages[5] = {};
};

} // namespace calcwindow
