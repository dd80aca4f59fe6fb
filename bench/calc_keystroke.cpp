// From a keystroke in a field of the calculator to its result on the page: the key goes
// to the field, the page reads its fields, computes and writes the result, all before
// the key's event returns. Each iteration types a digit and takes it back.

#include "calculator/window/cablepage.h"
#include "calculator/window/calcwindow.h"
#include "calculator/window/ippage.h"
#include "calculator/window/poepage.h"
#include "platform/application.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

calcwindow::TCalcWindow* Window = nullptr;

void TypeAndTakeBack(benchmark::State& state, QWidget* field)
{
    Window->Pages->setCurrentWidget(field->parentWidget());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_5);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // Two keystrokes an iteration.
    state.SetItemsProcessed(state.iterations() * 2);
}

void CableLength(benchmark::State& state)
{
    TypeAndTakeBack(state, Window->Cable()->Link.Edit);
}
void PoeCount(benchmark::State& state)
{
    TypeAndTakeBack(state, Window->Poe()->Counts[0].Edit);
}
void IpSegments(benchmark::State& state)
{
    TypeAndTakeBack(state, Window->Ip()->Segments);
}
BENCHMARK(CableLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoeCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(IpSegments)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::TApplication application(argc, argv);
    calcwindow::TCalcWindow window;
    Window = &window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
