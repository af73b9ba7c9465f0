#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// The shared formatters behind QML's Fmt singleton (Fmt.qml makes one; call sites use Fmt).
class FmtBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    Q_INVOKABLE [[nodiscard]] QString items(int n) const;
    Q_INVOKABLE [[nodiscard]] QString videos(int n) const;
    Q_INVOKABLE [[nodiscard]] QString longDuration(double seconds) const;
};
