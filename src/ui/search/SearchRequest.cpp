#include "search/SearchRequest.h"

#include <utility>

SearchRequest::SearchRequest(QObject *parent) : QObject(parent) { }

void SearchRequest::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    if (!m_pending) {
        m_pending = true;
        Q_EMIT pendingChanged();
    }
    // Asking for the same text again is a new request all the same.
    Q_EMIT requested();
}

QString SearchRequest::take()
{
    if (!m_pending)
        return {};
    m_pending = false;
    Q_EMIT pendingChanged();
    QString text = std::exchange(m_text, QString());
    if (!text.isEmpty())
        Q_EMIT textChanged();
    return text;
}
