// Qt's own dialogs and menus as the user meets them: in Russian, whatever the locale,
// and the file dialogs never stuck on a folder of special files.
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "editor/laba2.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class DialogLanguageTest : public WindowTest {
protected:
    // The request that "Загрузить базу" hands to the dialogs, after the user's "Да".
    platform::TFileDialogRequest OpenRequest()
    {
        Seam.BoxAnswers = {platform::TModalResult::Yes};
        Seam.FileAnswers = {std::nullopt};
        FmMain->N2->trigger();
        EXPECT_EQ(Seam.FileDialogs.size(), 1u);
        return Seam.FileDialogs.empty() ? platform::TFileDialogRequest{} : Seam.FileDialogs.front();
    }
};

QStringList ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

QStringList LabelTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

TEST_F(DialogLanguageTest, OpenDialogSpeaksRussianAndKeepsTheProgramsFilter)
{
    const std::unique_ptr<QFileDialog> dialog = platform::CreateFileDialog(OpenRequest());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(ButtonTexts(dialog.get()), (QStringList{"Открыть", "Отмена"}));
    EXPECT_EQ(LabelTexts(dialog.get()), (QStringList{"Имя файла:", "Перейти к:", "Типы файлов:"}));
    const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), "База знаний (*.dat)");
    dialog->reject();
}

TEST_F(DialogLanguageTest, SaveDialogSpeaksRussian)
{
    Seam.FileAnswers = {std::nullopt};
    FmMain->N3->trigger();
    ASSERT_EQ(Seam.FileDialogs.size(), 1u);
    const std::unique_ptr<QFileDialog> dialog = platform::CreateFileDialog(Seam.FileDialogs.front());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(ButtonTexts(dialog.get()), (QStringList{"Отмена", "Сохранить"}));
    const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), "Dat files (*.dat)");
    // The command asks before replacing a file, about the name it has completed.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    dialog->reject();
}

// The context menu that a right click on the editor's name field opens.
TEST_F(DialogLanguageTest, EditFieldContextMenuSpeaksRussian)
{
    Seam.OnModal = [](QDialog& form) {
        auto* editor = static_cast<TForm1*>(&form);
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            for (QAction* action : popup->actions())
                if (!action->isSeparator())
                    shown << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            popup->close();
        });
        // Through the window, as the desktop delivers a click: the press opens the menu.
        QTest::mouseClick(editor->windowHandle(), Qt::RightButton, {},
            editor->Edit1->mapTo(editor, editor->Edit1->rect().center()));
        EXPECT_EQ(shown, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать",
                             "Вставить", "Удалить", "Выделить всё"}));
    };
    FmMain->N8->trigger();
    ASSERT_EQ(Seam.Modals.size(), 1u);
}

// The program's own texts stay as they are, and so do the buttons of its boxes.
TEST_F(DialogLanguageTest, TheProgramsOwnTextsAreNotTranslated)
{
    QStringList menus;
    for (QAction* action : FmMain->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"Файл", "Сервис", "?"}));
    EXPECT_EQ(FmMain->N2->text(), "Загрузить базу");
    EXPECT_EQ(Form1->windowTitle(), "Редактирование базы знаний");
}

// As root, Qt's own icon provider reads /proc/kmsg to tell its type and blocks for good;
// the dialogs' provider decides by name, so /proc is listed and the dialog closes.
TEST_F(DialogLanguageTest, ListingProcLeavesTheDialogResponsive)
{
    const QFileInfo kmsg(QStringLiteral("/proc/kmsg"));
    if (!kmsg.exists())
        GTEST_SKIP() << "no /proc/kmsg here";
    std::atomic<bool> finished{false};
    std::thread watchdog([&finished] {
        for (int i = 0; i < 600 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) {
            std::fputs("the file dialog hung on /proc\n", stderr);
            std::_Exit(1);
        }
    });
    {
        const std::unique_ptr<QFileDialog> dialog = platform::CreateFileDialog(OpenRequest());
        QAbstractFileIconProvider* icons = dialog->iconProvider();
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icons->type(kmsg), icons->type(QFileInfo(QStringLiteral("/proc/version"))));
        EXPECT_FALSE(icons->icon(kmsg).isNull());
        EXPECT_EQ(icons->type(QFileInfo(QStringLiteral("/proc"))), "Папка");

        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(QStringLiteral("/proc"));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(20000));
        // Time for the model's own thread to ask the type of every entry, /proc/kmsg among them.
        QTest::qWait(500);
        dialog->reject();
    }
    finished = true;
    watchdog.join();
}

} // namespace
