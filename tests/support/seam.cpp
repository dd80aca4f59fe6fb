/*
 * Stands in for the user while window tests run. SetUp clears the store, installs the seam and
 * builds the windows; the seam then logs each box, file dialog and modal form, and takes replies
 * from queues that the test fills. TearDown deletes the windows before it removes the seam, then
 * checks that no top-level widget remains. The store helpers pass on to storefill, and the row
 * helpers send mouse events to a list's viewport.
 */
#include "seam.h"

#include "store_fill.h"
#include "app/Quorvel2.h"
#include "app/help2.h"
#include "app/startup.h"
#include "editor/laba2.h"
#include "kb/variables.h"
#include "platform/application.h"

#include <QApplication>
#include <QTest>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace platform {
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload sits in the namespace of
// TBoxRequest.
void PrintTo(const TBoxRequest& box, std::ostream* os)
{
    *os << "{\"" << box.Text.toStdString() << "\", \"" << box.Caption.toStdString() << "\", icon "
        << static_cast<int>(box.Icon) << ", buttons " << static_cast<int>(box.Buttons) << "}";
}
} // namespace platform

platform::TModalResult TScriptedSeam::ShowBox(const platform::TBoxRequest& request)
{
    Boxes.push_back(request);
    // Runs before the queue is read, so the callback can still push the answer for this very box.
    if (OnBox)
        OnBox(request);
    // A queued answer goes to whichever box comes next, even one with only an Ok button.
    if (BoxAnswers.empty()) {
        if (request.Buttons == platform::TMsgButtons::Ok)
            return platform::TModalResult::Ok;
        ADD_FAILURE() << "no answer scripted for the question \"" << request.Text.toStdString() << "\"";
        return platform::TModalResult::No;
    }
    const platform::TModalResult answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
}

std::optional<QString> TScriptedSeam::RunFileDialog(const platform::TFileDialogRequest& request)
{
    FileDialogs.push_back(request);
    if (FileAnswers.empty()) {
        ADD_FAILURE() << "no answer scripted for a file dialog";
        return std::nullopt;
    }
    const QString chosen = FileAnswers.front().value_or(QString());
    // Kept apart from the text, so that a scripted empty string still counts as a choice.
    const bool cancelled = !FileAnswers.front().has_value();
    FileAnswers.pop_front();
    if (cancelled)
        return std::nullopt;
    return chosen;
}

void TScriptedSeam::ShowModal(QDialog& form)
{
    Modals.push_back(&form);
    form.setWindowModality(Qt::ApplicationModal);
    // show() returns at once where exec() would wait, so the test goes on with the form open.
    form.show();
    QApplication::setActiveWindow(&form);
    if (OnModal)
        OnModal(form);
}

platform::TBoxRequest Plain(const QString& text)
{
    return {text, QStringLiteral("Quorvel"), platform::TMsgIcon::None, platform::TMsgButtons::Ok};
}

// The store is filled the same way as in the core tests.
void ResetStore()
{
    storefill::Reset();
}

void AddFact(int id, const char* utf8Name)
{
    storefill::AddFact(id, utf8Name);
}

void AddRule(int id, std::initializer_list<int> parts, int isGoal)
{
    // Call AddFact for the Id first, or the rule is stored without a fact.
    storefill::AddRule({id, std::vector<int>(parts), isGoal});
}

void WindowTest::SetUp()
{
    ResetStore();
    InitApplication();
    platform::SetModalSeam(&Seam);
    FmMain = new TFmMain;
    Form1 = new TForm1;
    FmMain->ConnectEditor(*Form1);
    Form2 = new TForm2;
    FmMain->show();
    QApplication::setActiveWindow(FmMain);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FmMain));
}

void DestroyWindows()
{
    delete Form2;
    delete Form1;
    delete FmMain;
    // With null pointers a second call, such as TearDown's after a test's own, deletes nothing.
    Form2 = nullptr;
    Form1 = nullptr;
    FmMain = nullptr;
}

void WindowTest::TearDown()
{
    DestroyWindows();
    // Widgets given to deleteLater() would otherwise still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::SetModalSeam(nullptr);
    const QWidgetList left = QApplication::topLevelWidgets();
    EXPECT_TRUE(left.isEmpty()) << left.size() << " window(s) left behind, the first "
                                << left.first()->metaObject()->className();
    for (QWidget* w : left)
        delete w;
}

QPoint RowCenter(platform::TListBox* list, int row)
{
    return list->RowRect(row).center();
}

void ClickRow(platform::TListBox* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}

void DoubleClickRow(platform::TListBox* list, int row)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}
