#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqml.h>
#include <qcorotask.h>

// What a sheet, menu or prompt answers, once: the value it was closed with (undefined when it was
// dismissed). QML waits with then(); C++ awaits it with `co_await Answer::reply(answer)`.
class Answer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done READ done NOTIFY finished)
    Q_PROPERTY(QVariant value READ value NOTIFY finished)

public:
    using QObject::QObject;

    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] QVariant value() const { return m_value; }

    // The first call decides; later ones are ignored, so "closed by a button" and "closed because
    // it was dismissed" can both report without a race.
    Q_INVOKABLE void resolve(const QVariant &value = {});
    // Calls the function with the value once there is one (at once when there already is).
    Q_INVOKABLE void then(const QJSValue &callback);
    // What the overlay answered, for C++ callers; undefined when there is no overlay to ask.
    static QCoro::Task<QVariant> reply(QPointer<Answer> answer);

Q_SIGNALS:
    void finished(const QVariant &value);

private:
    bool m_done = false;
    QVariant m_value;
    QList<QJSValue> m_callbacks;
};
