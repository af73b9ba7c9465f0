#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

// Gives an item that QML cannot reach by declaration (a popup's own item, which assistive tools
// meet as the popup) its accessible role and name.
class AccessibleRole : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `role` is one of Accessible's roles; an empty name leaves the name as it is.
    Q_INVOKABLE static void set(QQuickItem *item, int role, const QString &name = {});
};
