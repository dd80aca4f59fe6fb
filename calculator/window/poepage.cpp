/*
 * Checks whether a set of powered devices fits a switch's PoE budget, ports and port type, again
 * whenever a list or a field changes. The constructor makes the device rows and the switch's
 * fields, connects them and fills the page once. Recompute gathers the rows into a list, stops at
 * the first stage if a field is bad, and otherwise shows the verdict, its derivation and the
 * devices that do not fit.
 */
#include "poepage.h"

#include "calculator/poe.h"


namespace calcwindow {

using namespace calculator;

TPoePage::TPoePage(QWidget* parent)
    : QWidget(parent)
{
    QStringList kinds;
    for (const TPoeKind& kind : PoeKinds)
        kinds << Text(kind.Name) + QStringLiteral(": ") + Text(Format(PortPower(kind.Class))) + QStringLiteral(" Вт на порту");
    QFormLayout* devices = AddForm(this, QStringLiteral("Устройства с питанием PoE: тип или класс и число"));
    // Cameras and access points to start with, as a small office has them.
    const int startKind[Rows] = {0, 1, 4, 4, 4};
    const char* startCount[Rows] = {"8", "4", "0", "0", "0"};
    QList<QWidget*> order;
    for (int k = 0; k < Rows; ++k) {
        const QString n = QString::number(k + 1);
        // Each row: what is powered, then how many.
        Kinds[k] = new QComboBox(devices->parentWidget());
        Kinds[k]->addItems(kinds);
        Kinds[k]->setCurrentIndex(startKind[k]);
        Kinds[k]->setAccessibleName(QStringLiteral("Тип устройств, строка ") + n);
        Counts[k] = TEditField(devices, Kinds[k], QStringLiteral("Число устройств, строка ") + n,
            QString::fromLatin1(startCount[k]));
        Counts[k].Edit->setMaximumWidth(Counts[k].Edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        order << Kinds[k] << Counts[k].Edit;
    }
    QFormLayout* poeSwitch = AddForm(this, QStringLiteral("Коммутатор"));
    Budget = TEditField(poeSwitch, QStringLiteral("Бюджет PoE, Вт"), QStringLiteral("370"));
    Ports = TEditField(poeSwitch, QStringLiteral("Портов PoE"), QStringLiteral("24"));
    QStringList types;
    // The first four entries of PoeKinds must stand for port types 1 to 4 in order: type 3 takes
    // its limit from entry 2, and Recompute gets the type back as the list's index plus 1.
    for (int type = 1; type <= 4; ++type)
        types << Text(PortTypeName(type)) + QStringLiteral(": до ") + Text(Format(PortPower(PoeKinds[type - 1].Class)))
                + QStringLiteral(" Вт");
    PortType = AddCombo(poeSwitch, QStringLiteral("Порты коммутатора"), types);
    PortType->setCurrentIndex(1);

    Result = new TResultView(this);
    LayOut(this, {devices->parentWidget(), poeSwitch->parentWidget()}, Result);
    order << Budget.Edit << Ports.Edit << PortType << Result;
    TabOrder(order);

    for (QComboBox* combo : Kinds)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(PortType, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    // The counts are named one by one, so a change of Rows has to be followed here and in the two
    // starting arrays.
    for (TEditField* field : {&Counts[0], &Counts[1], &Counts[2], &Counts[3], &Counts[4], &Budget, &Ports})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Recompute();
}

void TPoePage::Recompute()
{
    std::vector<TPoeDevices> devices;
    bool ok = true;
    for (int k = 0; k < Rows; ++k) {
        // Read into a variable before the && below: inside it, a bad count in one row would keep
        // the later rows from being read and showing their messages.
        const TField count = Counts[k].Whole(0, 1000);
        ok = ok && count.Ok;
        devices.push_back({Kinds[k]->currentIndex(), int(count.Value)});
    }
    const TField budget = Budget.Number(0, 10000);
    const TField ports = Ports.Whole(0, 1000);
    if (!ok || !budget.Ok || !ports.Ok) {
        Result->ShowIncomplete();
        return;
    }
    // Each device's kind travels as an index into PoeKinds, which holds because the row lists were
    // filled in that order.
    const TPoeCheck check = CheckPoe(devices, {budget.Value, int(ports.Value), PortType->currentIndex() + 1});
    Result->Show(check.Verdict, check.How);
    QStringList lines;
    for (const std::string& line : check.NotFitting)
        lines << Text(line);
    // Show leaves the details alone, so they are set every time; an empty string hides those of
    // the previous check.
    Result->ShowDetails(lines.isEmpty() ? QString() : QStringLiteral("Не помещаются:\n") + lines.join(QLatin1Char('\n')));
}

} // namespace calcwindow
