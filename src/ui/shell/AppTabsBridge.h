#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// The main views' table for QML: L10n.tr(AppTabs.label(AppTab.Folders)), AppTabs.icon(…). The
// label is the Russian text, so the call site's L10n.tr follows a change of language.
class AppTabsBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTabs)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE [[nodiscard]] QString label(int tab) const;
    Q_INVOKABLE [[nodiscard]] QString icon(int tab) const;
};
