/*
 * Builds a frameless, centred window of 230 by 185 filled by one picture.
 */
#include "splash.h"

#include "platform/pictures.h"
#include "platform/screen.h"

TfmSplash::TfmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    Image1 = new QLabel(this);
    Image1->setPixmap(pictures::Picture());
    Image1->setGeometry(0, 0, 230, 185);
    setFixedSize(230, 185);
    platform::CentreOnScreen(this);
}
