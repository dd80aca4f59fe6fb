#include "help2.h"

#include "platform/pictures.h"
#include "platform/application.h"
#include "platform/click.h"
#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : QDialog(nullptr, platform::FixedDialogFrame)
{
    setWindowTitle(QStringLiteral("О программе..."));
    Image1 = new QLabel(this);
    Image1->setPixmap(pictures::Picture());
    Image1->setGeometry(0, 0, 230, 185);
    setFixedSize(230, 185);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
    for (QWidget* clicked : {static_cast<QWidget*>(this), static_cast<QWidget*>(Image1)})
        connect(new platform::TClickWatcher(clicked), &platform::TClickWatcher::OnClick, this,
            platform::Guarded([this, clicked] { FormClick(clicked); }));
}

void TForm2::FormClick(QObject* /*Sender*/)
{
    close();
}
