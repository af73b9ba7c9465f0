/*
 * Settles a value once and hands it to QML callbacks and C++ awaiters alike. resolve() stores the
 * value, drains the queued callbacks and emits finished. then() queues a callback or calls it at
 * once, and reply() either returns the stored value or awaits finished.
 */
#include "overlays/Answer.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <qcorosignal.h>

namespace {

void deliver(const QObject *owner, QJSValue callback, const QVariant &value)
{
    QJSEngine *engine = qjsEngine(owner);
    // When the owner has no JS engine, each callback still runs, but with an undefined argument
    // instead of the converted value.
    callback.call({engine ? engine->toScriptValue(value) : QJSValue()});
}

} // namespace

void Answer::resolve(const QVariant &value)
{
    if (m_done)
        return;
    m_done = true;
    m_value = value;
    const auto callbacks = std::exchange(m_callbacks, {});
    for (const QJSValue &callback : callbacks)
        deliver(this, callback, value);
    Q_EMIT finished(value);
}

void Answer::then(const QJSValue &callback)
{
    if (!callback.isCallable())
        return;
    if (m_done)
        deliver(this, callback, m_value);
    else
        m_callbacks.append(callback);
}

QCoro::Task<QVariant> Answer::reply(QPointer<Answer> answer)
{
    if (!answer)
        co_return QVariant();
    if (answer->done())
        co_return answer->value();
    // Reached only while unresolved; the value resumes with the finished signal's argument.
    const QVariant value = co_await qCoro(answer.data(), &Answer::finished);
    co_return value;
}
