#pragma once
// «Спецификация»: what to order for the last consultation's answer, the needed
// components or the missing ones of a hypothesis, grouped with their counts (ListBox1,
// under the heading Label1). «Копировать» puts the rows on the clipboard tab-separated,
// «Сохранить…» writes them as a CSV file through the save dialog SaveDialog1. Not modal;
// the main window refills it after each Result, «Очистить», load and edit of the base.

#include "platform/dialogs.h"
#include "platform/listbox.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TFmBill : public QDialog {
public:
    explicit TFmBill(QWidget* owner);
    ~TFmBill() override;

    QLabel* Label1;
    platform::TListBox* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    platform::TFileDialog SaveDialog1{platform::TFileDialogKind::Save};

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);

    // Shows the bill of the last consultation, or that there is none.
    void ShowAccount();
};

// Made when first opened, owned by the main window.
extern TFmBill* FmBill;
