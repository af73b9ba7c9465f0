#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The glyph that stands for a nearby device, by the OS word it advertises:
// `DeviceIcon.of("macos")`.
class DeviceIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] static QString of(const QString &os);
};
