#include "laba2.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
              | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Редактирование базы знаний"));
    setFixedSize(392, 449);
    move(236, 179);
}
