#include "L10nBridge.h"

#include "core/L10n.h"
#include "core/LanguageNotifier.h"

#include <QJSValueIterator>

L10nBridge::L10nBridge(QObject *parent) : QObject(parent)
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        ++m_revision;
        Q_EMIT revisionChanged();
    });
}

QString L10nBridge::tr(const QString &text) const
{
    return ::tr(text);
}

QString L10nBridge::trf(const QString &text, const QJSValue &values) const
{
    QList<std::pair<QString, QString>> pairs;
    // A QVariantMap would hand the names over sorted; the object's own order is the caller's.
    for (QJSValueIterator it(values); it.hasNext();) {
        it.next();
        pairs.append({it.name(), it.value().toString()});
    }
    return ::trf(text, pairs);
}
