// How long «Как получен ответ?» and «Спецификация…» take to open on the sample bases:
// each base loaded through "Загрузить базу", then for every network of it the goal-only
// consultation, the hypothesis of its own constituents with a stranger, and components
// that assemble nothing, each answered with «Результат» and its two windows opened
// through the popup menu's items; the first opening (which makes the window) and the
// slowest of the rest are printed, in milliseconds. Run where Qt can show windows
// (QT_QPA_PLATFORM=offscreen will do): build/bench/open_explain examples

#include "app/Quorvel2.h"
#include "app/bill.h"
#include "app/explanation.h"
#include "app/startup.h"
#include "inference/chaining.h"
#include "kb/variables.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString Base;

// Answers the load's question and its dialog with the base.
class TLoadSeam final : public platform::TModalSeam {
public:
    platform::TModalResult ShowBox(const platform::TBoxRequest&) override { return platform::TModalResult::Yes; }
    std::optional<QString> RunFileDialog(const platform::TFileDialogRequest&) override { return Base; }
    void ShowModal(QDialog&) override {}
};

void Pick(platform::TListBox* list, int row)
{
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(row).center());
}

void Consult(const std::vector<std::int32_t>& components, std::int32_t goal)
{
    for (const std::int32_t id : components)
        Pick(FmMain->ListBox3, FactIndexOf(id) - 1);
    if (goal != 0)
        Pick(FmMain->ListBox5, inference::FirstRuleOf(goal) - 1);
    QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
}

// Milliseconds until the item's window is open and drawn.
double Open(QAction* item)
{
    QElapsedTimer timer;
    timer.start();
    item->trigger();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLES-FOLDER\n", argv[0]);
        return 2;
    }
    platform::TApplication application(argc, argv);
    if (!StartUp(application))
        return 1;
    application.ShowMainForm();
    TLoadSeam seam;
    platform::SetModalSeam(&seam);
    for (const char* file : {"lan.dat", "office2026.dat"}) {
        Base = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/") + QString::fromUtf8(file);
        FmMain->N2->trigger();
        std::vector<std::int32_t> networks;
        for (int k = 1; k <= RuleCount; ++k)
            if (Rules[k].IsGoal == 1)
                networks.push_back(Rules[k].Id);
        double first[2] = {0, 0};
        double slowest[2] = {0, 0};
        int opened = 0;
        for (const std::int32_t network : networks) {
            const TRule& rule = Rules[inference::FirstRuleOf(network)];
            const std::vector<std::vector<std::int32_t>> components{
                {}, {rule.Parts[1], rule.Parts[2], Facts[1].Id}, {Facts[1].Id}};
            for (const std::vector<std::int32_t>& chosen : components) {
                Consult(chosen, chosen.size() == 1 ? 0 : network);
                const double times[2] = {Open(FmMain->N9), Open(FmMain->N10)};
                for (int w = 0; w < 2; ++w) {
                    if (opened == 0)
                        first[w] = times[w];
                    else
                        slowest[w] = std::max(slowest[w], times[w]);
                }
                ++opened;
            }
        }
        std::printf("%-15s %3d openings: «Объяснение» first %.1f ms, slowest after %.1f ms; "
                    "«Спецификация» first %.1f ms, slowest after %.1f ms\n",
            file, opened, first[0], slowest[0], first[1], slowest[1]);
        delete FmExplanation;
        delete FmBill;
    }
    platform::SetModalSeam(nullptr);
    return 0;
}
