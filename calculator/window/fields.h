#pragma once
// What every page of the calculator is made of: an edit field with its caption and its
// message beside it, a drop-down list, and the result with how it was obtained.

#include "calculator/numbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

namespace calcwindow {

QString Text(const std::string& utf8);

// An edit field in a form: its caption (also its accessible name), and the message
// shown beside it while what is typed will not do.
class TEditField {
public:
    TEditField() = default;
    TEditField(QFormLayout* form, const QString& caption, const QString& text);
    // A row whose caption is a control of its own (a drop-down list of what is counted).
    TEditField(QFormLayout* form, QWidget* label, const QString& accessibleName, const QString& text);

    // Reads the field and shows or clears its message.
    calculator::TField Number(double min, double max);
    calculator::TField Whole(long long min, long long max);
    // A message of the page's own about this field (empty: none).
    void Show(const std::string& message);
    void SetVisible(bool visible);
    void SetCaption(const QString& caption);

    QLabel* Caption = nullptr;
    QLineEdit* Edit = nullptr;
    QLabel* Message = nullptr;

private:
    calculator::TField Checked(calculator::TField field);
    QFormLayout* Form = nullptr;
    QWidget* Row = nullptr;
};

QComboBox* AddCombo(QFormLayout* form, const QString& caption, const QStringList& items);
// A titled group with a form inside, its fields growing with it.
QFormLayout* AddForm(QWidget* parent, const QString& title);
// The keyboard's order through a page's controls, first to last.
void TabOrder(const QList<QWidget*>& widgets);
// A label for a heading or a result, selectable and reachable from the keyboard.
QLabel* ResultLabel(QWidget* parent, const QString& accessibleName);
// A message label: dark red, wrapped, hidden while empty.
QLabel* MessageLabel(QWidget* parent);

// The result of a page: the verdict and, below it, how it was obtained.
class TResultView : public QWidget {
public:
    explicit TResultView(QWidget* parent);
    void Show(const std::string& verdict, const std::vector<std::string>& how);
    // When a field will not do: no result until it is mended.
    void ShowIncomplete();

    QLabel* Verdict;
    QLabel* How;
};

} // namespace calcwindow
