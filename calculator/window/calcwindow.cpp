#include "calcwindow.h"

#include "cablepage.h"
#include "ippage.h"
#include "poepage.h"
#include "portspage.h"
#include "upspage.h"
#include "platform/application.h"
#include "platform/pictures.h"

#include <QShortcut>
#include <QVBoxLayout>

namespace calcwindow {

TCalcWindow::TCalcWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Расчет сети"));
    setWindowIcon(pictures::ApplicationIcon());
    // The main window's face, a point larger: here the user reads sentences, not names.
    setFont(QFont(platform::WindowsFace(), 9));
    Pages = new QTabWidget(this);
    Pages->setAccessibleName(QStringLiteral("Страницы расчёта"));
    // The five titles always fit: nothing to elide, no scroll buttons to lay out.
    Pages->setElideMode(Qt::ElideNone);
    Pages->setUsesScrollButtons(false);
    // Each tab holds a holder that its page is made into.
    for (const char* title : {"Кабельная линия", "PoE", "Порты", "IP-план", "ИБП"}) {
        auto* holder = new QWidget(Pages);
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        Pages->addTab(holder, QString::fromUtf8(title));
    }
    connect(Pages, &QTabWidget::currentChanged, this, &TCalcWindow::MakePage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the page from any control, a result's text too.
    auto turn = [this](int by) { Pages->setCurrentIndex((Pages->currentIndex() + by + Pages->count()) % Pages->count()); };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [turn] { turn(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
        [turn] { turn(-1); });
    resize(860, 600);
}

// The first page is made once the tabs have their size: made before, it would be laid
// out first in the tab's size of before the window is shown, its results' text with it.
void TCalcWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MakePage(Pages->currentIndex());
}

void TCalcWindow::MakePage(int index)
{
    switch (index) {
    case 0: Cable(); break;
    case 1: Poe(); break;
    case 2: Ports(); break;
    case 3: Ip(); break;
    case 4: Ups(); break;
    }
}

template <typename T>
T* TCalcWindow::Made(int index)
{
    if (!MadePages[index]) {
        QWidget* holder = Pages->widget(index);
        MadePages[index] = new T(holder);
        holder->layout()->addWidget(MadePages[index]);
        // A page made for a tab already on the screen is given the tab's size before it
        // shows itself, so that its results are laid out once, at that size; one made before
        // the window is shown comes up with it.
        if (holder->isVisible()) {
            holder->layout()->activate();
            MadePages[index]->show();
        }
    }
    return static_cast<T*>(MadePages[index]);
}

TCablePage* TCalcWindow::Cable()
{
    return Made<TCablePage>(0);
}

TPoePage* TCalcWindow::Poe()
{
    return Made<TPoePage>(1);
}

TPortsPage* TCalcWindow::Ports()
{
    return Made<TPortsPage>(2);
}

TIpPage* TCalcWindow::Ip()
{
    return Made<TIpPage>(3);
}

TUpsPage* TCalcWindow::Ups()
{
    return Made<TUpsPage>(4);
}

} // namespace calcwindow
