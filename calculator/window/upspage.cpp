/*
 * Answers one of two questions about a battery: how long it carries a load, or what capacity a
 * wanted time needs. Recompute runs at each change and first suits the form to the chosen question
 * and load unit, then reads the fields in use, turns the load into watts and calls Runtime or
 * CapacityFor.
 */
#include "upspage.h"

#include "calculator/ups.h"


namespace calcwindow {

using namespace calculator;

TUpsPage::TUpsPage(QWidget* parent)
    : QWidget(parent)
{
    QFormLayout* form = AddForm(this, QStringLiteral("Нагрузка и батарея"));
    Task = AddCombo(form, QStringLiteral("Найти"),
        {QStringLiteral("Время работы от батареи"), QStringLiteral("Ёмкость батареи для нужного времени")});
    LoadUnit = AddCombo(form, QStringLiteral("Нагрузка задана"), {QStringLiteral("в ваттах (Вт)"), QStringLiteral("в вольт-амперах (ВА)")});
    Load = TEditField(form, QStringLiteral("Нагрузка, Вт"), QStringLiteral("300"));
    PowerFactor = TEditField(form, QStringLiteral("Коэффициент мощности (cos φ)"), QStringLiteral("0,6"));
    Capacity = TEditField(form, QStringLiteral("Ёмкость батареи, Вт·ч"), QStringLiteral("864"));
    Wanted = TEditField(form, QStringLiteral("Нужное время, мин"), QStringLiteral("15"));
    Efficiency = TEditField(form, QStringLiteral("КПД инвертора, %"), QStringLiteral("90"));
    Result = new TResultView(this);
    LayOut(this, {form->parentWidget()}, Result);
    TabOrder({Task, LoadUnit, Load.Edit, PowerFactor.Edit, Capacity.Edit, Wanted.Edit, Efficiency.Edit,
        Result});
    connect(Task, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(LoadUnit, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    for (TEditField* field : {&Load, &PowerFactor, &Capacity, &Wanted, &Efficiency})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Recompute();
}

void TUpsPage::Recompute()
{
    const bool runtime = Task->currentIndex() == 0;
    const bool voltAmperes = LoadUnit->currentIndex() == 1;
    Load.SetCaption(voltAmperes ? QStringLiteral("Нагрузка, ВА") : QStringLiteral("Нагрузка, Вт"));
    // Rows are switched before the fields are read, because Show looks at whether the edit is
    // hidden when it decides to show a message.
    PowerFactor.SetVisible(voltAmperes);
    Capacity.SetVisible(runtime);
    Wanted.SetVisible(!runtime);

    const TField load = Load.Number(1, 1000000);
    // A field out of use is not read but replaced by a good value, so wrong text left in a hidden
    // row cannot block the result. With the load in watts, for example, whatever stands in the
    // power factor is ignored.
    const TField factor = voltAmperes ? PowerFactor.Number(0.1, 1) : TField{true, 1, {}};
    const TField capacity = runtime ? Capacity.Number(1, 10000000) : TField{true, 0, {}};
    const TField wanted = runtime ? TField{true, 0, {}} : Wanted.Number(1, 100000);
    const TField efficiency = Efficiency.Number(50, 100);
    if (!load.Ok || !factor.Ok || !capacity.Ok || !wanted.Ok || !efficiency.Ok) {
        Result->ShowIncomplete();
        return;
    }
    std::vector<std::string> how;
    // WattsOf gets the list while it is still empty, so a conversion step stands ahead of the
    // steps added from the result below.
    const double watts = voltAmperes ? WattsOf(load.Value, factor.Value, how) : load.Value;
    // Efficiency is typed in percent and passed as a fraction: 90 becomes 0.9. Whichever of
    // capacity and wanted time is being looked for goes in as 0.
    const TUpsInput input{watts, capacity.Value, efficiency.Value / 100, wanted.Value};
    const TUpsResult result = runtime ? Runtime(input) : CapacityFor(input);
    how.insert(how.end(), result.How.begin(), result.How.end());
    Result->Show(runtime ? "Время работы от батареи: " + Format(result.Minutes, 1) + " мин."
                         : "Нужна батарея не меньше " + Format(result.CapacityWh, 1) + " Вт·ч.",
        how);
}

} // namespace calcwindow
