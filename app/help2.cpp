/*
 * Shows a picture in a frame of fixed size and closes on a click.
 */
#include "help2.h"

#include "platform/pictures.h"
#include "platform/application.h"
#include "platform/click.h"
#include "platform/dialogs.h"
#include "platform/screen.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : QDialog(nullptr, platform::FixedDialogFrame)
{
    setWindowTitle(QStringLiteral("О программе..."));
    Image1 = new QLabel(this);
    Image1->setPixmap(pictures::Picture());
    Image1->setGeometry(0, 0, 230, 185);
    setFixedSize(230, 185);
    platform::CentreOnScreen(this);
    // The label covers the whole box, so it needs a watcher as well as the box itself; both lead
    // to the same handler.
    for (QWidget* clicked : {static_cast<QWidget*>(this), static_cast<QWidget*>(Image1)})
        connect(new platform::TClickWatcher(clicked), &platform::TClickWatcher::OnClick, this,
            platform::Guarded([this, clicked] { FormClick(clicked); }));
}

void TForm2::FormClick(QObject* /*Sender*/)
{
    close();
}
