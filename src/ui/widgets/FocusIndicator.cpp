#include "widgets/FocusIndicator.h"

#include "widgets/FocusReveal.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>

FocusIndicator::FocusIndicator(QObject *parent) : QObject(parent)
{
    // Every window's input passes the application first; the filter only looks at the kind.
    qApp->installEventFilter(this);
}

FocusIndicator *FocusIndicator::create(QQmlEngine *engine, QJSEngine *)
{
    return new FocusIndicator(engine);
}

bool FocusIndicator::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A modifier alone moves nothing (and comes first in every pointer shortcut).
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            setKeyboard(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: setKeyboard(false); break;
    case QEvent::FocusIn:
        // What the keyboard reaches is brought into sight; a control tapped is there already, and
        // the window coming back to the front leaves its content where the user scrolled it.
        if (m_keyboard && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            FocusReveal::reveal(qobject_cast<QQuickItem *>(watched));
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusIndicator::setKeyboard(bool keyboard)
{
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    Q_EMIT keyboardChanged();
}
