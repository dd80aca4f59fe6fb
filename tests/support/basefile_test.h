#pragma once
// The tests of "Загрузить базу" and "Сохранить базу" share this: the boxes they expect,
// the menu commands chosen with the mouse, and a fixture with a previous base on view and
// a temporary directory for the files.

#include "cases.h"
#include "filetest.h"
#include "seam.h"

#include "app/Quorvel2.h"
#include "kb/kbfile.h"
#include "kb/variables.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using platform::TBoxRequest;
using platform::TMsgButtons;
using platform::TMsgIcon;
using platform::TModalResult;

inline const TBoxRequest LoadQuestion{QStringLiteral("Существующая база будет уничтожена. Загрузить новую базу?"),
    QStringLiteral("Подтверждение"), TMsgIcon::Exclamation, TMsgButtons::YesNo};
inline const TBoxRequest NotFound{
    QStringLiteral("Файл с таким именем не найден!"), QStringLiteral("Error"), TMsgIcon::Exclamation, TMsgButtons::Ok};

inline TBoxRequest ErrorBox(const QString& text)
{
    return {text, QStringLiteral("Quorvel"), TMsgIcon::Error, TMsgButtons::Ok};
}

inline TBoxRequest ReplaceQuestion(const QString& fileName)
{
    return {QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(fileName), QStringLiteral("Подтверждение"),
        TMsgIcon::Exclamation, TMsgButtons::YesNo};
}

inline QString Q(const std::string& path)
{
    return QString::fromStdString(path);
}

// Opens a menu of the menu bar and chooses one of its items with the mouse.
inline void Choose(QMenu* menu, QAction* item)
{
    QMenuBar* bar = FmMain->MainMenu1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

inline void ChooseLoad()
{
    Choose(FmMain->N1, FmMain->N2);
}

inline void ChooseSave()
{
    Choose(FmMain->N1, FmMain->N3);
}

// In a child process: chooses "Сохранить базу" and gives 0 when exactly these boxes
// came, 1 (after saying what came instead) otherwise.
inline int SaveShowing(const TScriptedSeam& seam, const std::vector<TBoxRequest>& expected)
{
    ChooseSave();
    if (seam.Boxes == expected)
        return 0;
    std::fprintf(stderr, "boxes %zu, last \"%s\"\n", seam.Boxes.size(),
        seam.Boxes.empty() ? "" : seam.Boxes.back().Text.toStdString().c_str());
    return 1;
}

// The bytes that saving the store gives.
inline std::string StoreBytes()
{
    TTempDir reference;
    kb::SaveBaseFile(reference / "base.dat");
    return ReadBytes(reference / "base.dat");
}

// The base that was loaded before, on view in the lists, with a consultation chosen.
// Its file gave two facts the Id 3, so only the rows on view, not the tables, tell
// which of them the network is.
inline void PutPreviousBase()
{
    AddFact(1, "Концентратор");
    AddFact(2, "Витая пара");
    AddFact(3, "Кольцо");
    AddFact(3, "Звезда");
    AddRule(3, {1, 2});
    for (const char* name : {"Концентратор", "Витая пара", "Кольцо", "Звезда"})
        FmMain->ListBox3->Add(QString::fromUtf8(name));
    FmMain->ListBox5->Add(QStringLiteral("Звезда"));

    Selected[1] = Known[1] = 1;
    SelCount = KnownCount = 1;
    Goals[1] = 3;
    GoalCount = 1;
    Picks[1] = 2;
    PickCount = 1;
    FmMain->facts->Add(QStringLiteral("Концентратор"));
    FmMain->seti->Add(QStringLiteral("Звезда"));
    FmMain->SpeedButton1->SetEnabled(true);
}

inline const QStringList PreviousFacts{
    QStringLiteral("Концентратор"), QStringLiteral("Витая пара"), QStringLiteral("Кольцо"), QStringLiteral("Звезда")};
inline const QStringList PreviousNetworks{QStringLiteral("Звезда")};

// A base of its own written straight to path, the store left as it was.
inline void WriteOtherBase(const std::string& path, int records = 4, int extraBytes = 0)
{
    std::string file;
    for (int k = 1; k <= records; ++k) {
        kb::TKbRecord record;
        record.Id = 10 + k;
        record.Name = TName::FromBytes("net " + std::to_string(k));
        if (k % 2 == 0) {
            record.Count = 2;
            record.Parts[1] = 11;
            record.Parts[2] = 10 + k - 1;
            record.IsGoal = 1;
        }
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        file.append(bytes.begin(), bytes.end());
    }
    file.append(std::size_t(extraBytes), '\x01');
    WriteBytes(path, file);
}

class BaseFileTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PutPreviousBase();
    }

    // The selection is emptied by every confirmed load, whatever comes of it.
    static void ExpectSelectionEmptied()
    {
        EXPECT_EQ(FmMain->facts->Count(), 0);
        EXPECT_EQ(FmMain->seti->Count(), 0);
        EXPECT_EQ(KnownCount, 0);
        EXPECT_EQ(SelCount, 0);
        EXPECT_EQ(GoalCount, 0);
        EXPECT_EQ(PickCount, 0);
        EXPECT_FALSE(FmMain->SpeedButton1->Enabled());
    }

    static void ExpectPreviousBase()
    {
        EXPECT_EQ(FmMain->ListBox3->Items(), PreviousFacts);
        EXPECT_EQ(FmMain->ListBox5->Items(), PreviousNetworks);
        ASSERT_EQ(FactCount, 4);
        ASSERT_EQ(RuleCount, 1);
        EXPECT_EQ(Facts[4].Id, 3);
        EXPECT_EQ(Rules[1].Id, 3);
        EXPECT_EQ(Rules[1].Count, 2);
    }

    TTempDir Dir;
};

inline constexpr std::filesystem::perms ReadAndEnter = std::filesystem::perms::owner_read
    | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
    | std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
