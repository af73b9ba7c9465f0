#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqml.h>

// The translation lookup behind QML's L10n singleton (L10n.qml makes one; call sites use L10n).
class L10nBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Counts the language changes of this run. L10n.qml reads it before every lookup, so a binding
    // that translates depends on it and is evaluated again in the new language, in place.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit L10nBridge(QObject *parent = nullptr);

    [[nodiscard]] int revision() const { return m_revision; }
    Q_INVOKABLE [[nodiscard]] QString tr(const QString &text) const;
    // `values` is a JavaScript object; its placeholders are filled in the order the caller wrote
    // them (a value may itself hold a placeholder's name).
    Q_INVOKABLE [[nodiscard]] QString trf(const QString &text, const QJSValue &values) const;

Q_SIGNALS:
    void revisionChanged();

private:
    int m_revision = 0;
};
