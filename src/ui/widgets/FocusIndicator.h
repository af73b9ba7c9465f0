#pragma once

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// Whether the user is moving through the window with the keyboard, so the focused control shows
// its focus ring. A key press turns it on and a pointer press turns it off again: a control tapped
// with the mouse needs no ring, one reached with Tab does (and is scrolled into sight: FocusReveal).
class FocusIndicator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // output
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    static FocusIndicator *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] bool keyboard() const { return m_keyboard; }

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusIndicator(QObject *parent = nullptr);
    void setKeyboard(bool keyboard);

    bool m_keyboard = false;
};
