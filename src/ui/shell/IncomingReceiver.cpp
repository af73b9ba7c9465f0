/*
 * Hands items shared with the program to the screen, once the QML component is complete and
 * services with an incoming-shares object and the imports are in place. Each setter and
 * componentComplete calls start; m_started lets only the first call that finds everything ready
 * take effect. Links go out as linkArrived, file text goes to importText.
 */
#include "IncomingReceiver.h"

#include "app/AppServices.h"
#include "data/IncomingShares.h"

IncomingReceiver::IncomingReceiver(QObject *parent) : QObject(parent) { }

void IncomingReceiver::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
    start();
}

void IncomingReceiver::setImports(Imports *imports)
{
    if (m_imports == imports)
        return;
    m_imports = imports;
    Q_EMIT importsChanged();
    start();
}

void IncomingReceiver::componentComplete()
{
    // Only now are the screen's handlers of our signals in place.
    m_complete = true;
    start();
}

void IncomingReceiver::start()
{
    if (m_started || !m_complete || !m_services || !m_services->incoming() || !m_imports)
        return;
    m_started = true;
    IncomingShares *shares = m_services->incoming();
    // Items that waited are taken before connecting to the incoming signal, so they come first, in
    // takePending's order.
    for (const Incoming &item : shares->takePending())
        receive(item);
    connect(shares, &IncomingShares::incoming, this, &IncomingReceiver::receive);
}

void IncomingReceiver::receive(const Incoming &item)
{
    if (!item.isFile)
        Q_EMIT linkArrived(item.text);
    else if (m_imports)
        m_imports->importText(item.text);
}
