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
    Cable = new TCablePage(Pages);
    Poe = new TPoePage(Pages);
    Ports = new TPortsPage(Pages);
    Ip = new TIpPage(Pages);
    Ups = new TUpsPage(Pages);
    Pages->addTab(Cable, QStringLiteral("Кабельная линия"));
    Pages->addTab(Poe, QStringLiteral("PoE"));
    Pages->addTab(Ports, QStringLiteral("Порты"));
    Pages->addTab(Ip, QStringLiteral("IP-план"));
    Pages->addTab(Ups, QStringLiteral("ИБП"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the page from any control, a result's text too.
    auto turn = [this](int by) { Pages->setCurrentIndex((Pages->currentIndex() + by + Pages->count()) % Pages->count()); };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [turn] { turn(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
        [turn] { turn(-1); });
    resize(860, 600);
}

} // namespace calcwindow
