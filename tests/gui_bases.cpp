// The sample bases as the main window shows them: loaded through "Загрузить базу", no
// two rows of "Компоненты сети" or "Проектируемые сети" read alike when a long name
// is cut to the list's width.

#include "support/basefile_test.h"

#include <QFontMetrics>

#include <map>

namespace {

struct TBaseCase {
    const char* Name;
    const char* File;
};

class SampleBaseTest : public WindowTest, public testing::WithParamInterface<TBaseCase> {};

// The row as the list draws it once scrolled into view: cut at the right with "…" to
// the room of its text.
QString Shown(platform::TListBox* list, int row)
{
    list->scrollTo(list->model()->index(row, 0));
    return list->fontMetrics().elidedText(list->Item(row), Qt::ElideRight, list->TextRoom(row));
}

void ExpectRowsTellApart(platform::TListBox* list, const char* title)
{
    std::map<QString, int> first;
    for (int row = 0; row < list->Count(); ++row) {
        const auto [seen, added] = first.emplace(Shown(list, row), row);
        EXPECT_TRUE(added) << title << ": rows " << seen->second << " and " << row << " both show \""
                           << seen->first.toStdString() << "\"";
    }
}

TEST_P(SampleBaseTest, NoTwoRowsAreCutAlike)
{
    const QString path = QStringLiteral(QUORVEL_EXAMPLES "/") + QString::fromUtf8(GetParam().File);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {path};
    ChooseLoad();

    ASSERT_EQ(Seam.Boxes, std::vector<TBoxRequest>{LoadQuestion});
    ASSERT_EQ(FmMain->ListBox3->Count(), FactCount);
    ASSERT_EQ(FmMain->ListBox5->Count(), RuleCount);
    ASSERT_GT(RuleCount, 0);
    ExpectRowsTellApart(FmMain->ListBox3, "Компоненты сети");
    ExpectRowsTellApart(FmMain->ListBox5, "Проектируемые сети");
}

INSTANTIATE_TEST_SUITE_P(Bases, SampleBaseTest,
    testing::Values(TBaseCase{"Classic", "lan.dat"}, TBaseCase{"Office2026", "office2026.dat"}), testcases::NameOfCase);

} // namespace
