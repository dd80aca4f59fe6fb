#include "help2.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

TForm2* Form2 = nullptr;

namespace {

// A click on the picture reaches the box itself.
class TImage final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
};

} // namespace

TForm2::TForm2()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
              | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("О программе..."));
    Image1 = new TImage(this);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quorvel.jpg")));
    Image1->setGeometry(0, 0, 230, 185);
    setFixedSize(230, 185);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

void TForm2::FormClick(QObject* /*Sender*/)
{
    close();
}

void TForm2::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    FormClick(this);
}
