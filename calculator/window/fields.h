#pragma once
// What every page of the calculator is made of: an edit field with its caption and its
// message beside it, a drop-down list, and the result with how it was obtained.

#include "calculator/numbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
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
    QLabel* Message = nullptr; // null until the field first has a message

private:
    calculator::TField Checked(calculator::TField field);
    QFormLayout* Form = nullptr;
    QVBoxLayout* Column = nullptr;
};

QComboBox* AddCombo(QFormLayout* form, const QString& caption, const QStringList& items);
// A titled group with a form inside, its fields growing with it.
QFormLayout* AddForm(QWidget* parent, const QString& title);
// Lays a page out: its sections down the left, its result on the right, wider.
void LayOut(QWidget* page, const QList<QWidget*>& sections, QWidget* result);

// The keyboard's order through a page's controls, first to last; null ones are left out.
void TabOrder(const QList<QWidget*>& widgets);
// A result's text: wrapped, selectable once the mouse presses on it, and measured once for each width that a layout asks about until its text changes, where a
// wrapped label would shape its whole text again at every question.
class TResultText : public QLabel {
public:
    TResultText(QWidget* parent, const QString& accessibleName);
    void SetText(const QString& text);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Forget();
    mutable QHash<int, int> Heights;
    mutable QSize Hint;
};
// A message label: dark red, wrapped, hidden while empty.
QLabel* MessageLabel(QWidget* parent);

// The result of a page, scrolled when it is long and reached by the keyboard as one:
// the verdict, details of the page's own (what to order, what does not fit), and how the
// result was obtained.
class TResultView : public QScrollArea {
public:
    explicit TResultView(QWidget* parent);
    void Show(const std::string& verdict, const std::vector<std::string>& how);
    // When a field will not do: no result, and no details, until it is mended.
    void ShowIncomplete();
    // Details shown between the verdict and how it was obtained (empty: none).
    void ShowDetails(const QString& details);

    TResultText* Verdict;
    TResultText* Details;
    TResultText* How;
};

} // namespace calcwindow
