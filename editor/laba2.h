#pragma once
// The knowledge-base editor, a modal dialog opened from the main window's menu.

#include <QDialog>

class TForm1 : public QDialog {
public:
    TForm1();
};

extern TForm1* Form1;
