// Takes the README's picture of the main window, docs/main-window.png: starts the
// program's windows, loads examples/lan.dat through "Загрузить базу", answers the
// hypothesis of the README's first consultation, chooses it again so that question and
// answer show together, and saves the window with its frame as the window manager
// draws it. Built only on request in a build with its tests, and run from the
// repository root under Xvfb with openbox:
//   cmake --build build --target screenshot
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'openbox & sleep 1; build/tools/screenshot docs/main-window.png'

#include "app/Quorvel2.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Answers "Да" to the question of the load, picks the sample base in its dialog, and
// closes any message.
class TLoadSeam final : public platform::TModalSeam {
public:
    platform::TModalResult ShowBox(const platform::TBoxRequest&) override { return platform::TModalResult::Yes; }
    std::optional<QString> RunFileDialog(const platform::TFileDialogRequest&) override
    {
        return QDir::current().absoluteFilePath(QStringLiteral("examples/lan.dat"));
    }
    void ShowModal(QDialog&) override {}
};

void Choose(platform::TListBox* list, const char* name)
{
    const int row = int(list->Items().indexOf(QString::fromUtf8(name)));
    if (row < 0) {
        std::fprintf(stderr, "no row %s\n", name);
        return;
    }
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(row).center());
}

void Hypothesis()
{
    Choose(FmMain->ListBox3, "Рабочая станция на витой паре");
    Choose(FmMain->ListBox3, "Коммутатор 100BASE-TX");
    Choose(FmMain->ListBox3, "Маршрутизатор");
    Choose(FmMain->ListBox5, "Сеть 100BASE-TX на коммутаторе");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    platform::TApplication application(argc, argv);
    if (!StartUp(application))
        return 1;
    application.ShowMainForm();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(500, [&] {
        TLoadSeam seam;
        platform::SetModalSeam(&seam);
        FmMain->N2->trigger();
        Hypothesis();
        QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
        Hypothesis();
        platform::SetModalSeam(nullptr);
        FmMain->ListBox3->setFocus();
        QTest::qWait(500);
        const QRect frame = FmMain->frameGeometry();
        const QPixmap shot = FmMain->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!shot.save(out))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        application.quit();
    });
    return application.exec();
}
