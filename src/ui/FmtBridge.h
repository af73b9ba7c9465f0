#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// The shared formatters for QML: Fmt.items(12), Fmt.longDuration(3720).
class FmtBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Fmt)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE [[nodiscard]] QString items(int n) const;
    Q_INVOKABLE [[nodiscard]] QString videos(int n) const;
    Q_INVOKABLE [[nodiscard]] QString longDuration(double seconds) const;
};
