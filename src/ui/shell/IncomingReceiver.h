#pragma once

#include "data/Incoming.h"
#include "files/Imports.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

class AppServices;

// While the shell is shown it takes what the program was handed from outside: first what waited
// for it, then each item as it comes. A backup file's text is imported and told as a notice; a
// link is passed on to whoever offers adding it.
class IncomingReceiver : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

public:
    explicit IncomingReceiver(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void notice(const QString &text, const QString &icon);
    void linkArrived(const QString &link);

private:
    void start();
    void receive(const Incoming &item);

    QPointer<AppServices> m_services;
    Imports m_imports;
    bool m_complete = false;
    bool m_started = false;
};
