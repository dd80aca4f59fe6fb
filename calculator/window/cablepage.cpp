#include "cablepage.h"

#include "calculator/cabling.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace calcwindow {

using namespace calculator;

namespace {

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
    QFormLayout* form = AddForm(this, QStringLiteral("Линия"));
    Medium = AddCombo(form, QStringLiteral("Среда передачи"), Names(Media, MediumName));
    Medium->setCurrentIndex(int(TMedium::Cat5e));
    Speed = AddCombo(form, QStringLiteral("Скорость"), Names(Speeds, SpeedName));
    Speed->setCurrentIndex(int(TSpeed::G1));
    Link = TEditField(form, QStringLiteral("Стационарная линия, м"), QStringLiteral("90"));
    Cords = TEditField(form, QStringLiteral("Шнуры, всего, м"), QStringLiteral("10"));
    Taps = TEditField(form, QStringLiteral("Подключений на сегменте"), QStringLiteral("10"));
    TapSpacing = TEditField(form, QStringLiteral("Расстояние между подключениями, м"), QStringLiteral("2,5"));
    QWidget* line = form->parentWidget();

    QFormLayout* domain = AddForm(this, QStringLiteral("Домен коллизий 10 Мбит/с (правило 5-4-3)"));
    Domain = static_cast<QGroupBox*>(domain->parentWidget());
    Segments = TEditField(domain, QStringLiteral("Сегментов на пути"), QStringLiteral("3"));
    Repeaters = TEditField(domain, QStringLiteral("Повторителей на пути"), QStringLiteral("2"));
    Populated = TEditField(domain, QStringLiteral("Сегментов со станциями"), QStringLiteral("2"));

    Result = new TResultView(this);
    DomainResult = new TResultView(this);
    auto* inputs = new QVBoxLayout;
    inputs->addWidget(line);
    inputs->addWidget(Domain);
    inputs->addStretch(1);
    auto* results = new QVBoxLayout;
    results->addWidget(Result, 1);
    results->addWidget(DomainResult, 1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(inputs, 2);
    columns->addLayout(results, 3);

    // The tab order follows the fields from the top, then the results.
    TabOrder({Medium, Speed, Link.Edit, Cords.Edit, Taps.Edit, TapSpacing.Edit, Segments.Edit,
        Repeaters.Edit, Populated.Edit, Result->Verdict, Result->How, DomainResult->Verdict, DomainResult->How});

    connect(Medium, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(Speed, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    for (TEditField* field : {&Link, &Cords, &Taps, &TapSpacing, &Segments, &Repeaters, &Populated})
        connect(field->Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    Recompute();
}

void TCablePage::Recompute()
{
    TCableRun run;
    run.Medium = Media[Medium->currentIndex()];
    run.Speed = Speeds[Speed->currentIndex()];
    const bool coax = KindOf(run.Medium) == TMediumKind::Coax;
    Link.SetCaption(coax ? QStringLiteral("Длина сегмента, м") : QStringLiteral("Стационарная линия, м"));
    Cords.SetVisible(!coax);
    Taps.SetVisible(coax);
    TapSpacing.SetVisible(coax);

    const TField link = Link.Number(0, 100000);
    bool ok = link.Ok;
    run.Link = link.Value;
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
    if (ok) {
        const TCableCheck check = CheckRun(run);
        Result->Show(check.Verdict, check.How);
    } else {
        Result->ShowIncomplete();
    }

    const bool tenMegabit = run.Speed == TSpeed::M10;
    Domain->setVisible(tenMegabit);
    DomainResult->setVisible(tenMegabit);
    if (!tenMegabit)
        return;
    const TField segments = Segments.Whole(1, 100);
    const TField repeaters = Repeaters.Whole(0, 100);
    const TField populated = Populated.Whole(0, 100);
    if (segments.Ok && repeaters.Ok && populated.Ok) {
        const TCableCheck check = Check543({int(segments.Value), int(repeaters.Value), int(populated.Value)});
        DomainResult->Show(check.Verdict, check.How);
    } else {
        DomainResult->ShowIncomplete();
    }
}

} // namespace calcwindow
