#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

// Texts waiting for the add sheet, in the order they came: links handed to the program, pasted or
// dropped on the window, and the add bar's taps (an empty text asks for an empty sheet). Whoever
// shows the sheet takes them when `requested` tells that one arrived.
class AddRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // output
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int count() const { return int(m_texts.size()); }
    [[nodiscard]] const QStringList &texts() const { return m_texts; }

    Q_INVOKABLE void push(const QString &text);
    // Every waiting text, oldest first; the queue is empty afterwards.
    Q_INVOKABLE QStringList takeAll();

Q_SIGNALS:
    void countChanged();
    void requested();

private:
    QStringList m_texts;
};
