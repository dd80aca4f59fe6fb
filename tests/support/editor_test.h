#pragma once
// The editor window's tests share this: the tables read back as names and Ids, and a
// fixture that opens the editor from the main window's menu and drives it as a user
// does.

#include "cases.h"
#include "store_fill.h"
#include "seam.h"

#include "app/Quorvel2.h"
#include "editor/laba2.h"
#include "kb/variables.h"
#include "editor/names.h"

#include <QTest>

#include <string>
#include <vector>

using platform::TBoxRequest;
using platform::TModalResult;

inline const QString Confirmation = QStringLiteral("Вы действительно хотите удалить факт?");

inline TBoxRequest Confirm()
{
    return {Confirmation, QStringLiteral("Подтверждение"), platform::TMsgIcon::Question,
        platform::TMsgButtons::YesNo};
}

inline QString NameOfId(int id)
{
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Id == id)
            return NameText(Facts[i].Name);
    return QString();
}

inline QStringList FactNames()
{
    QStringList names;
    for (int i = 1; i <= FactCount; ++i)
        names << NameText(Facts[i].Name);
    return names;
}

// The names of the derived facts in the order of Rules.
inline QStringList RuleNames()
{
    QStringList names;
    for (int r = 1; r <= RuleCount; ++r)
        names << NameOfId(Rules[r].Id);
    return names;
}

inline std::vector<int> FactIds()
{
    std::vector<int> ids;
    for (int i = 1; i <= FactCount; ++i)
        ids.push_back(Facts[i].Id);
    return ids;
}

inline std::vector<int> PartsOf(int rule)
{
    return storefill::Contents(Rules[rule].Parts, Rules[rule].Count);
}

// Each rule as its Id, its IsGoal and its constituents.
inline std::vector<std::vector<int>> RuleImage()
{
    std::vector<std::vector<int>> rules;
    for (int r = 1; r <= RuleCount; ++r) {
        std::vector<int> rule{Rules[r].Id, Rules[r].IsGoal};
        for (const int part : PartsOf(r))
            rule.push_back(part);
        rules.push_back(rule);
    }
    return rules;
}

inline std::vector<int> PickIds()
{
    return storefill::Contents(Picks, PickCount);
}

class EditorTest : public WindowTest {
protected:
    // The editor's controls as they stand before its first opening.
    void SetUp() override
    {
        WindowTest::SetUp();
        Form1->EnsureControls();
    }

    // Lists the tables in the main window, as loading a base does.
    static void ShowBase()
    {
        FmMain->ListBox3->Clear();
        FmMain->ListBox5->Clear();
        for (const QString& name : FactNames())
            FmMain->ListBox3->Add(name);
        for (const QString& name : RuleNames())
            FmMain->ListBox5->Add(name);
    }
    static void ExpectMainListsMatchTables()
    {
        EXPECT_EQ(FmMain->ListBox3->Items(), FactNames());
        EXPECT_EQ(FmMain->ListBox5->Items(), RuleNames());
    }

    void Open()
    {
        FmMain->N8->trigger();
        ASSERT_TRUE(Form1->isVisible());
        ASSERT_EQ(Seam.Modals.back(), Form1);
    }
    static void Close() { Press(Form1->SpeedButton1); }
    static void Press(platform::TSpeedButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void ChooseType(int row) { ClickRow(Form1->RadioGroup1, row); }
    static void Pick(int row) { DoubleClickRow(Form1->ListBox1, row); }
    // Types into Edit1 key by key; QTest::keyClicks carries Latin-1 only, so other
    // characters go as key events with their text.
    static void Type(const QString& text)
    {
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(Form1->Edit1, text);
            return;
        }
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                Qt::NoModifier);
    }
    static void ClearEdit()
    {
        QTest::keyClick(Form1->Edit1, Qt::Key_End);
        while (!Form1->Edit1->text().isEmpty())
            QTest::keyClick(Form1->Edit1, Qt::Key_Backspace);
    }
    // Adds a fact as the user does: type, name, picks by row, "Добавить".
    void AddThroughEditor(const QString& name, std::vector<int> pickRows = {})
    {
        ChooseType(pickRows.empty() ? 0 : 1);
        Type(name);
        for (const int row : pickRows)
            Pick(row);
        Press(Form1->SpeedButton9);
    }
    std::vector<TBoxRequest> BoxesSince(std::size_t first) const
    {
        return {Seam.Boxes.begin() + static_cast<std::ptrdiff_t>(first), Seam.Boxes.end()};
    }
};
