#pragma once
// Test support: a seam that answers every box and dialog from a script and records
// what was shown, a fixture that gives each window test fresh windows and a clean
// store, and helpers to drive lists.

#include "platform/dialogs.h"
#include "platform/listbox.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Texts and list rows in failure messages, quoted.
void PrintTo(const QString& text, std::ostream* os);

namespace platform {
inline bool operator==(const TBoxRequest& a, const TBoxRequest& b)
{
    return a.Text == b.Text && a.Caption == b.Caption && a.Icon == b.Icon && a.Buttons == b.Buttons;
}
void PrintTo(const TBoxRequest& box, std::ostream* os);
} // namespace platform

class TScriptedSeam final : public platform::TModalSeam {
public:
    platform::TModalResult ShowBox(const platform::TBoxRequest& request) override;
    std::optional<QString> RunFileDialog(const platform::TFileDialogRequest& request) override;
    void ShowModal(QDialog& form) override;

    // Answers for the next boxes; a box with no answer left is a test failure.
    std::deque<platform::TModalResult> BoxAnswers;
    // Answers for the next file dialogs (nothing = cancelled).
    std::deque<std::optional<QString>> FileAnswers;
    // Runs while a modal window is open; the default leaves it open for the test to drive.
    std::function<void(QDialog&)> OnModal;

    std::vector<platform::TBoxRequest> Boxes;
    std::vector<platform::TFileDialogRequest> FileDialogs;
    std::vector<QDialog*> Modals;
    // Called as each box is shown, to look at the windows at that moment.
    std::function<void(const platform::TBoxRequest&)> OnBox;
};

// The plain message box of the program, as the seam records it.
platform::TBoxRequest Plain(const QString& text);

// Empties every table and counter of the knowledge store.
void ResetStore();

// Adds a fact to the store (name in UTF-8) and, for a derived fact, its rule.
void AddFact(int id, const char* utf8Name);
void AddRule(int id, std::initializer_list<int> parts, int isGoal = 1);

// Deletes the main window, the editor and the About box.
void DestroyWindows();

// Fresh main window, editor and About box for each test, a clean store and the seam;
// afterwards no window is left behind.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TScriptedSeam Seam;
};

// Clicks, double-clicks or clears the selection of a row as a user does.
void ClickRow(platform::TListBox* list, int row);
void DoubleClickRow(platform::TListBox* list, int row);
QPoint RowCenter(platform::TListBox* list, int row);
