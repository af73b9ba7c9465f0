#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class AppServices;

// The shell's navigation commands that carry a rule of their own.
class ShellController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    // A tab of the tab bar. A second tap on the library tab clears every filter first.
    Q_INVOKABLE void tapTab(int tab);
    // A main view by its place in the stack (library, folders, search).
    Q_INVOKABLE void go(int tab);
    Q_INVOKABLE void closePane();

Q_SIGNALS:
    void servicesChanged();

private:
    QPointer<AppServices> m_services;
};
