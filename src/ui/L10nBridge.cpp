#include "L10nBridge.h"

#include "core/L10n.h"
#include "core/LanguageNotifier.h"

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

QString L10nBridge::trf(const QString &text, const QVariantMap &values) const
{
    QList<std::pair<QString, QString>> pairs;
    for (auto it = values.begin(); it != values.end(); ++it)
        pairs.append({it.key(), it.value().toString()});
    return ::trf(text, pairs);
}
