#pragma once
// The click event of a window or of a control without one of its own: the left button
// pressed on the widget and released over it. Other buttons, and a press that is
// released elsewhere, are no click. The presses and releases it takes go no further.

#include <QObject>
#include <QWidget>

namespace platform {

class TClickWatcher : public QObject {
    Q_OBJECT
public:
    // Watches target, which owns the watcher.
    explicit TClickWatcher(QWidget* target);

signals:
    void OnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Target;
    bool Pressed = false;
};

} // namespace platform
