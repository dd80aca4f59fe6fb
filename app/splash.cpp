#include "splash.h"

#include "platform/pictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

TfmSplash::TfmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    Image1 = new QLabel(this);
    Image1->setPixmap(pictures::Picture());
    Image1->setGeometry(0, 0, 230, 185);
    setFixedSize(230, 185);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}
