/*
 * Works out what to order for a number of wired devices from the switch's ports, its uplinks and a
 * reserve in percent. Each edit runs Recompute, which checks the fields one by one, then the
 * uplinks against the ports, and passes the values to PlanPorts only if all of that holds.
 */
#include "portspage.h"

#include "calculator/ports.h"


namespace calcwindow {

using namespace calculator;

TPortsPage::TPortsPage(QWidget* parent)
    : QWidget(parent)
{
    QFormLayout* form = AddForm(this, QStringLiteral("Рабочие места"));
    Devices = TEditField(form, QStringLiteral("Проводных устройств"), QStringLiteral("40"));
    PortsPerSwitch = TEditField(form, QStringLiteral("Портов в коммутаторе"), QStringLiteral("24"));
    Uplinks = TEditField(form, QStringLiteral("Из них каскадных (uplink)"), QStringLiteral("2"));
    Reserve = TEditField(form, QStringLiteral("Запас, %"), QStringLiteral("20"));
    Result = new TResultView(this);
    LayOut(this, {form->parentWidget()}, Result);
    TabOrder({Devices.Edit, PortsPerSwitch.Edit, Uplinks.Edit, Reserve.Edit, Result});
    for (TEditField* field : {&Devices, &PortsPerSwitch, &Uplinks, &Reserve})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Recompute();
}

void TPortsPage::Recompute()
{
    const TField devices = Devices.Whole(0, 100000);
    const TField ports = PortsPerSwitch.Whole(2, 512);
    TField uplinks = Uplinks.Whole(0, 511);
    const TField reserve = Reserve.Whole(0, 100);
    // The two fields are compared only when each is good by itself, so this message never replaces
    // one about the number typed. With 24 ports, 23 uplinks pass and 24 do not. Clearing Ok makes
    // the check below stop the calculation; the next Recompute reads Uplinks afresh, so raising
    // the ports also removes the message.
    if (ports.Ok && uplinks.Ok && uplinks.Value >= ports.Value) {
        uplinks.Ok = false;
        Uplinks.Show("Каскадных портов должно быть меньше, чем портов в коммутаторе: иначе устройствам не останется ни одного.");
    }
    if (!devices.Ok || !ports.Ok || !uplinks.Ok || !reserve.Ok) {
        Result->ShowIncomplete();
        return;
    }
    const TPortsPlan plan = PlanPorts({(long long)devices.Value, int(ports.Value), int(uplinks.Value), int(reserve.Value)});
    // The 24 is part of the text, so it has to agree with the panel size by which plan.Panels is
    // counted.
    Result->ShowDetails(QStringLiteral("Коммутаторов: %1\nПортов патч-панели: %2 (панелей по 24 порта: %3)\n"
                                  "Кабельных линий: %4\nКоммутационных шнуров: %5")
                       .arg(plan.Switches)
                       .arg(plan.PanelPorts)
                       .arg(plan.Panels)
                       .arg(plan.Runs)
                       .arg(plan.PatchCords));
    Result->Show("Проводных устройств: " + std::to_string((long long)devices.Value) + ", запас "
            + std::to_string(int(reserve.Value)) + " %.",
        plan.How);
}

} // namespace calcwindow
