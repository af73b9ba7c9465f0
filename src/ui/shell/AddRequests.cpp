/*
 * Each push appends a text and signals both count and request; takeAll empties the queue,
 * signalling only if it held texts.
 */
#include "shell/AddRequests.h"

void AddRequests::push(const QString &text)
{
    m_texts.append(text);
    Q_EMIT countChanged();
    Q_EMIT requested();
}

QStringList AddRequests::takeAll()
{
    if (m_texts.isEmpty())
        return {};
    QStringList taken = std::exchange(m_texts, {});
    Q_EMIT countChanged();
    return taken;
}
