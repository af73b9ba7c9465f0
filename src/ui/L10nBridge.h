#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

// The translation lookup for QML: L10n.tr("Начать"), L10n.trf("Удалено: {n}", { n: 3 }).
class L10nBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString tr(const QString &text) const;
    Q_INVOKABLE QString trf(const QString &text, const QVariantMap &values) const;
};
