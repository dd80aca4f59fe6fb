/*
 * Builds the page for checking a cable run and recomputes its verdicts at each change of a field.
 * Changes of the lists and the edits all lead to one recompute, which reads the fields, makes or
 * hides the optional ones, and passes the values to the cable checks. Coax fields and the
 * collision domain, once made, are kept and only shown or hidden, so what was typed in them
 * survives a change of medium or speed.
 */
#include "cablepage.h"

#include "calculator/cabling.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace calcwindow {

using namespace calculator;

namespace {

// Keeps the order of the items, so that a list's current index also picks the entry in the array
// it was filled from.
QStringList Names(const auto& items, auto name)
{
    QStringList names;
    for (auto item : items)
        names << Text(name(item));
    return names;
}

} // namespace

TCablePage::TCablePage(QWidget* parent)
    : QWidget(parent)
{
    LineForm = AddForm(this, QStringLiteral("Линия"));
    Medium = AddCombo(LineForm, QStringLiteral("Среда передачи"), Names(Media, MediumName));
    // The enum value serves as the index, so the enum and the array must keep the same order.
    Medium->setCurrentIndex(int(TMedium::Cat5e));
    Speed = AddCombo(LineForm, QStringLiteral("Скорость"), Names(Speeds, SpeedName));
    Speed->setCurrentIndex(int(TSpeed::G1));
    Link = TEditField(LineForm, QStringLiteral("Стационарная линия, м"), QStringLiteral("90"));
    Cords = TEditField(LineForm, QStringLiteral("Шнуры, всего, м"), QStringLiteral("10"));

    Result = new TResultView(this);
    Inputs = new QVBoxLayout;
    Inputs->addWidget(LineForm->parentWidget());
    Inputs->addStretch(1);
    Results = new QVBoxLayout;
    Results->addWidget(Result, 1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(Inputs, 2);
    columns->addLayout(Results, 3);

    // Connected only after the defaults and the result view are in place, since the recompute
    // reads all of them; the first verdict therefore needs the explicit call at the end.
    connect(Medium, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(Speed, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    for (TEditField* field : {&Link, &Cords})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Order();
    Recompute();
}

// The fields of a coax segment and of a collision domain are made when first needed:
// most runs are twisted pair or fibre at more than 10 Mbit/s.
void TCablePage::MakeCoaxFields()
{
    Taps = TEditField(LineForm, QStringLiteral("Подключений на сегменте"), QStringLiteral("10"));
    TapSpacing = TEditField(LineForm, QStringLiteral("Расстояние между подключениями, м"), QStringLiteral("2,5"));
    for (TEditField* field : {&Taps, &TapSpacing})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    // The new edits did not exist when the order was last set, so it is set again.
    Order();
}

void TCablePage::MakeDomain()
{
    QFormLayout* domain = AddForm(this, QStringLiteral("Домен коллизий 10 Мбит/с (правило 5-4-3)"));
    Domain = domain->parentWidget();
    Segments = TEditField(domain, QStringLiteral("Сегментов на пути"), QStringLiteral("3"));
    Repeaters = TEditField(domain, QStringLiteral("Повторителей на пути"), QStringLiteral("2"));
    Populated = TEditField(domain, QStringLiteral("Сегментов со станциями"), QStringLiteral("2"));
    DomainResult = new TResultView(this);
    // Position 1 lies between the line's form and the stretch, which keeps both forms together at
    // the top.
    Inputs->insertWidget(1, Domain);
    Results->addWidget(DomainResult, 1);
    for (TEditField* field : {&Segments, &Repeaters, &Populated})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Order();
}

// The keyboard follows the fields from the top, then the results.
void TCablePage::Order()
{
    // Edits not made yet are null in this list.
    TabOrder({Medium, Speed, Link.Edit, Cords.Edit, Taps.Edit, TapSpacing.Edit, Segments.Edit, Repeaters.Edit,
        Populated.Edit, Result, DomainResult});
}

void TCablePage::Recompute()
{
    TCableRun run;
    run.Medium = Media[Medium->currentIndex()];
    run.Speed = Speeds[Speed->currentIndex()];
    const bool coax = KindOf(run.Medium) == TMediumKind::Coax;
    // A null edit marks the coax fields as not made. They must exist before the reads below, and
    // their signals are connected after they are filled, so making them does not start a second
    // recompute.
    if (coax && !Taps.Edit)
        MakeCoaxFields();
    Link.SetCaption(coax ? QStringLiteral("Длина сегмента, м") : QStringLiteral("Стационарная линия, м"));
    Cords.SetVisible(!coax);
    // Skipped until coax is first chosen; after that it also hides the fields when the medium
    // changes back.
    if (Taps.Edit) {
        Taps.SetVisible(coax);
        TapSpacing.SetVisible(coax);
    }

    const TField link = Link.Number(0, 100000);
    bool ok = link.Ok;
    run.Link = link.Value;
    // Only the fields that apply to the medium are read, so a bad entry left in a hidden field
    // cannot block the verdict.
    if (coax) {
        const TField taps = Taps.Whole(0, 1000);
        const TField spacing = TapSpacing.Number(0, 1000);
        ok = ok && taps.Ok && spacing.Ok;
        run.Taps = int(taps.Value);
        run.TapSpacing = spacing.Value;
    } else {
        const TField cords = Cords.Number(0, 1000);
        ok = ok && cords.Ok;
        run.Cords = cords.Value;
    }
    // One field that fails to read is enough to replace the verdict, so no result for older values
    // stays on the screen.
    if (ok) {
        const TCableCheck check = CheckRun(run);
        Result->Show(check.Verdict, check.How);
    } else {
        Result->ShowIncomplete();
    }

    const bool tenMegabit = run.Speed == TSpeed::M10;
    // Made at the first choice of 10 Mbit/s, before its fields are read below.
    if (tenMegabit && !Domain)
        MakeDomain();
    if (Domain) {
        Domain->setVisible(tenMegabit);
        DomainResult->setVisible(tenMegabit);
    }
    // Past this point the domain's fields surely exist; at other speeds they may still be null.
    if (!tenMegabit)
        return;
    const TField segments = Segments.Whole(1, 100);
    const TField repeaters = Repeaters.Whole(0, 100);
    const TField populated = Populated.Whole(0, 100);
    // Judged apart from the run above: a bad length leaves this verdict standing, and a bad count
    // here leaves the run's.
    if (segments.Ok && repeaters.Ok && populated.Ok) {
        const TCableCheck check = Check543({int(segments.Value), int(repeaters.Value), int(populated.Value)});
        DomainResult->Show(check.Verdict, check.How);
    } else {
        DomainResult->ShowIncomplete();
    }
}

} // namespace calcwindow
