#pragma once
// The knowledge-base editor, a modal dialog opened from the main window's menu.
// ListBox1 lists every fact (row i is Facts[i+1]); ListBox2 the constituents of the
// fact selected there, each row remembering which rule and position it stands for.
// Below, the type of the new fact (RadioGroup1), its name (Edit1) and the picked
// constituents (ListBox4, kept in Picks). Every change of the tables is mirrored in
// the main window's ListBox3 (all facts) and ListBox5 (the derived facts), through the
// MainLists that the main window hands over.

#include "platform/listbox.h"
#include "platform/speedbutton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <functional>

// What the editor changes in the main window, handed to it by the main window each time
// it opens the editor: its list of every fact (ListBox3) and of the derived facts
// (ListBox5).
struct TMainLists {
    std::function<void()> Clear;                        // empties both lists
    std::function<void(const QString&)> AddFact;        // appends a row to ListBox3
    std::function<void(const QString&)> AddDerivedFact; // appends a row to ListBox5
};

class TForm1 : public QDialog {
public:
    TForm1();

    platform::TListBox* ListBox1;
    QLineEdit* Edit1;
    platform::TSpeedButton* SpeedButton11;
    platform::TListBox* ListBox2;
    platform::TSpeedButton* SpeedButton9;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    platform::TListBox* ListBox4;
    QLabel* Label4;
    QLabel* Label5;
    QWidget* Shape1;
    QWidget* Shape2;
    platform::TListBox* RadioGroup1;
    QLabel* Label7;
    platform::TSpeedButton* SpeedButton5;
    QWidget* Shape3;
    platform::TSpeedButton* SpeedButton1;
    platform::TSpeedButton* SpeedButton2;
    QWidget* Shape4;
    TMainLists MainLists;

    void AddSimpleFact();
    void AddComplexFact();
    void SpeedButton11Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);
    void SpeedButton9Click(QObject* Sender);
    void FormActivate(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void DeleteFact();
    void Edit1Change(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void FormClose(QObject* Sender);
    void ListBox2Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

protected:
    // Each opening runs FormActivate and each closing FormClose.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close the window; only "Закрыть" and the close box do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void NameForScreenReaders();
    void ConnectEvents();
    // The name test and new entry of both add operations: the index in Facts of the
    // fact named by Edit1, or 0 (after saying why) when none was added.
    int AppendTypedFact();
};

extern TForm1* Form1;
