#pragma once
// The About box: the program's picture; a click anywhere on it closes the box.

#include <QDialog>
#include <QLabel>

class TForm2 : public QDialog {
public:
    TForm2();

    QLabel* Image1;

    void FormClick(QObject* Sender);
};

extern TForm2* Form2;
