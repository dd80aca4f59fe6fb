// The program keeps no state between runs: Qt's own file dialog, which writes its folder,
// history and view into QtProject.conf of the user's configuration as it closes, leaves
// the home as it found it, and still opens where the last dialog of the run was left.
// Its own executable, so that nothing has read Qt's settings paths before the test points
// the home at an empty folder.
#include "support/filetest.h"

#include "platform/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The variables that lead Qt to a configuration, state, cache or data folder; each is
// cleared for the test, so that everything falls back to the home, and set back after it.
class TPrivateHome {
public:
    explicit TPrivateHome(const std::string& home)
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                 "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            Saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::unsetenv(name);
        }
        ::setenv("HOME", home.c_str(), 1);
    }
    ~TPrivateHome()
    {
        for (const auto& [name, value] : Saved)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    TPrivateHome(const TPrivateHome&) = delete;
    TPrivateHome& operator=(const TPrivateHome&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

platform::TFileDialogRequest Request(platform::TFileDialogKind kind)
{
    platform::TFileDialogRequest request;
    request.Kind = kind;
    request.Filter = QStringLiteral("База знаний|*.dat");
    return request;
}

// Types a text into the dialog's file name field and presses Enter, as a user does. A
// folder is typed with its closing slash, so that the completer offers nothing of the
// folder above and Enter goes into it.
void Type(QFileDialog& dialog, const QString& text)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(FileDialogState, IsKeptForTheRunAndNeverWrittenToTheHome)
{
    const TTempDir home;
    const TTempDir bases;
    const QString folder = QString::fromStdString(bases.Path.string());
    {
        const TPrivateHome privateHome(home.Path.string());
        {
            const std::unique_ptr<QFileDialog> open = platform::CreateFileDialog(Request(platform::TFileDialogKind::Open));
            open->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(open.get()));
            Type(*open, folder + QLatin1Char('/'));
            EXPECT_EQ(open->directory().absolutePath(), folder);
            Type(*open, QStringLiteral("base.dat"));
            EXPECT_EQ(open->result(), QDialog::Accepted);
            EXPECT_EQ(open->selectedFiles(), QStringList{folder + QStringLiteral("/base.dat")});
        }
        const std::unique_ptr<QFileDialog> save = platform::CreateFileDialog(Request(platform::TFileDialogKind::Save));
        EXPECT_EQ(save->directory().absolutePath(), folder) << "the folder of the run's last dialog";
        save->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(save.get()));
        save->reject();
    }
    EXPECT_EQ(home.Entries(), std::vector<std::string>{}) << "written into the home";
    EXPECT_EQ(bases.Entries(), std::vector<std::string>{});
}

} // namespace
