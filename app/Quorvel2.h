#pragma once
// The main (consultation) window. Five columns, left to right: all facts (ListBox3);
// the arrows that move a component in and out; the chosen components (facts) above
// the list of networks (ListBox5); the arrows for the goal network; and the answer
// column with the missing (lbout) and superfluous (lblish) components, the network or
// components found (lbneobh), "Результат" and "Очистить", and the chosen network (seti).
// The lists mirror the tables of the knowledge store by row: ListBox3 row r is
// Facts[r+1], ListBox5 row r is Rules[r+1], facts row r is Selected[r+1]. The editor,
// opened modally from the menu, tells this window through its signals what it changed.
// The popup menu of the answer lists (PopupMenu1) opens «Объяснение» and «Спецификация»,
// which show the account of the last consultation that inference/ keeps; while they
// are open this window refills them whenever that account changes.

#include "platform/dialogs.h"
#include "platform/listbox.h"
#include "platform/speedbutton.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

class TForm1;

class TFmMain : public QMainWindow {
public:
    TFmMain();

    QWidget* Client;
    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* Panel3;
    QWidget* Panel4;
    QWidget* Panel5;
    QWidget* Panel6;
    QWidget* Panel7;
    QWidget* Panel8;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    platform::TListBox* ListBox3;
    platform::TListBox* facts;
    platform::TListBox* ListBox5;
    platform::TListBox* seti;
    platform::TListBox* lbout;
    platform::TListBox* lblish;
    platform::TListBox* lbneobh;
    platform::TSpeedButton* SpeedButton1;
    platform::TSpeedButton* SpeedButton2;
    platform::TSpeedButton* SpeedButton3;
    platform::TSpeedButton* SpeedButton4;
    platform::TSpeedButton* SpeedButton5;
    platform::TSpeedButton* SpeedButton6;
    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N5;
    QMenu* N7;
    QAction* N4;
    QAction* N8;
    QAction* N6;
    QMenu* PopupMenu1;
    QAction* N9;
    QAction* N10;
    platform::TFileDialog OpenDialog1{platform::TFileDialogKind::Open};
    platform::TFileDialog SaveDialog1{platform::TFileDialogKind::Save};

    void FormCreate(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void ListBox3Click(QObject* Sender);
    void ListBox3Exit(QObject* Sender);
    void ListBox5Click(QObject* Sender);
    void ListBox5Exit(QObject* Sender);
    void factsClick(QObject* Sender);
    void factsExit(QObject* Sender);
    void setiClick(QObject* Sender);
    void setiExit(QObject* Sender);
    void N4Click(QObject* Sender);
    void N5Click(QObject* Sender);
    void N6Click(QObject* Sender);
    void N8Click(QObject* Sender);
    void N2Click(QObject* Sender);
    void N3Click(QObject* Sender);
    void lbneobhContextPopup(QObject* Sender, const QPoint& MousePos);
    void lboutContextPopup(QObject* Sender, const QPoint& MousePos);
    void lblishContextPopup(QObject* Sender, const QPoint& MousePos);
    void N9Click(QObject* Sender);
    void N10Click(QObject* Sender);

    // Keeps ListBox3 and ListBox5 in step with what the editor changes; connected once,
    // when both windows exist.
    void ConnectEditor(const TForm1& editor);
    // Appends Facts[fact] to ListBox3 and, when rule is not 0, Rules[rule] to ListBox5.
    void ShowAddedFact(int fact, int rule);
    // Refills ListBox3 fact by fact from Facts and ListBox5 rule by rule from Rules.
    void ShowBase();

    // Refills «Объяснение» and «Спецификация» where they are open.
    void ShowAccount();

private:
    void CreateControls();
    void NameForScreenReaders();
    void ConnectEvents();
};

extern TFmMain* FmMain;
