#pragma once

#include "data/HandOver.h"
#include "files/Imports.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

class AppServices;

// While the shell is shown it takes what the program was handed from outside: first what waited
// for it, then each item as it comes. A backup file's text goes to the window's imports, which
// tell its outcome; a link is passed on to whoever offers adding it.
class HandOverReceiver : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(Imports *imports READ imports WRITE setImports NOTIFY importsChanged)

public:
    explicit HandOverReceiver(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] Imports *imports() const { return m_imports; }
    void setImports(Imports *imports);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void importsChanged();
    void linkArrived(const QString &link);

private:
    void start();
    void receive(const HandOver &item);

    QPointer<AppServices> m_services;
    QPointer<Imports> m_imports;
    bool m_complete = false;
    bool m_started = false;
};
