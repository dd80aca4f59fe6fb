#pragma once
// «Объяснение»: how the last consultation was answered, as the explainer of inference/
// tells it (Memo1), beside the main window and not modal. While it is open the main
// window refills it after each Result, «Очистить», load and edit of the base.

#include <QDialog>
#include <QTextBrowser>

class TFmExplanation : public QDialog {
public:
    explicit TFmExplanation(QWidget* owner);
    ~TFmExplanation() override;

    QTextBrowser* Memo1;

    // Shows the account of the last consultation, or that there is none.
    void ShowAccount();
};

// Made when first opened, owned by the main window.
extern TFmExplanation* FmExplanation;
