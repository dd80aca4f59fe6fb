#pragma once
// The knowledge-base editor, a modal dialog opened from the main window's menu.
// ListBox1 lists every fact (row i is Facts[i+1]); ListBox2 the constituents of the
// fact selected there, each row remembering which rule and position it stands for.
// Below, the type of the new fact (RadioGroup1), its name (Edit1) and the picked
// constituents: ListBox4 shows exactly Picks[1..PickCount], and the two are emptied
// together; closing keeps the picks, and the next opening lists them again. The editor
// changes the tables through kb/editing and tells whoever mirrors them (the main
// window's ListBox3 and ListBox5) through its signals.

#include "kb/editing.h"
#include "platform/listbox.h"
#include "platform/speedbutton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

class TForm1 : public QDialog {
    Q_OBJECT
public:
    TForm1();

    platform::TListBox* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    platform::TSpeedButton* SpeedButton11 = nullptr;
    platform::TListBox* ListBox2 = nullptr;
    platform::TSpeedButton* SpeedButton9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    platform::TListBox* ListBox4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QWidget* Shape1 = nullptr;
    QWidget* Shape2 = nullptr;
    platform::TListBox* RadioGroup1 = nullptr;
    QLabel* Label7 = nullptr;
    platform::TSpeedButton* SpeedButton5 = nullptr;
    QWidget* Shape3 = nullptr;
    platform::TSpeedButton* SpeedButton1 = nullptr;
    platform::TSpeedButton* SpeedButton2 = nullptr;
    QWidget* Shape4 = nullptr;

    // Each adds the fact named by Edit1 and says whether "Добавить" goes on to its last
    // step: true when the fact was added or its name refused, false when the command
    // stops with the name kept.
    bool AddSimpleFact();
    bool AddComplexFact();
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

    // The controls are made when the window is first shown, so that start-up, which
    // creates the window, does not pay for them; before that every control is null.
    // EnsureControls makes them at once.
    void EnsureControls();
    void setVisible(bool visible) override;

signals:
    // Facts[fact] was appended, and for a derived fact its rule as Rules[rule] (0 for a
    // simple fact).
    void FactAdded(int fact, int rule);
    // A fact was deleted with its rule: the entries behind it moved up in both tables.
    void FactDeleted();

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
    // Empties ListBox4 and the picks together.
    void ClearPicks();
    // Shows the added fact in ListBox1 and tells the main window, or shows why it was not
    // added and does what the refusal asks of the window; true when "Добавить" goes on to
    // its last step.
    bool ShowAdded(const kb::TAdded& added);
};

extern TForm1* Form1;
