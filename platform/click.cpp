/*
 * Turns a left press and release on one widget into a single OnClick, with Pressed carrying the
 * press from one event to the next.
 */
#include "click.h"

#include <QMouseEvent>

namespace platform {

TClickWatcher::TClickWatcher(QWidget* target)
    : QObject(target)
    , Target(target)
{
    target->installEventFilter(this);
}

bool TClickWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this event, so two quick clicks emit OnClick
    // twice.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        Pressed = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !Pressed)
            return false;
        Pressed = false;
        if (Target->rect().contains(mouse->position().toPoint()))
            emit OnClick();
        return true;
    }
    case QEvent::Hide:
        Pressed = false;
        return false;
    default:
        return false;
    }
}

} // namespace platform
