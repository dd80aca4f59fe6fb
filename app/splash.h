#pragma once
// The splash window: the program's picture without a frame, shown while the windows
// are created.

#include <QLabel>
#include <QWidget>

class TfmSplash : public QWidget {
public:
    TfmSplash();

    QLabel* Image1;
};
