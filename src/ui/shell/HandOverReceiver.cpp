/*
 * Hands what the program received from outside to the screen, once the QML component is complete
 * and both services with a hand-over queue and imports are set. Each setter and componentComplete
 * calls start, and m_started lets only the first call that finds everything in place take effect.
 * Links leave as linkArrived, and a file item's text goes to importText.
 */
#include "shell/HandOverReceiver.h"

#include "app/AppServices.h"
#include "data/HandOverQueue.h"

HandOverReceiver::HandOverReceiver(QObject *parent) : QObject(parent) { }

void HandOverReceiver::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
    start();
}

void HandOverReceiver::setImports(Imports *imports)
{
    if (m_imports == imports)
        return;
    m_imports = imports;
    Q_EMIT importsChanged();
    start();
}

void HandOverReceiver::componentComplete()
{
    // Only now are the screen's handlers of our signals in place.
    m_complete = true;
    start();
}

void HandOverReceiver::start()
{
    if (m_started || !m_complete || !m_services || !m_services->handOvers() || !m_imports)
        return;
    m_started = true;
    HandOverQueue *queue = m_services->handOvers();
    // Pending items are taken before connecting to arrivals, so what waited is handled first, in
    // the order takePending gives.
    for (const HandOver &item : queue->takePending())
        receive(item);
    connect(queue, &HandOverQueue::arrived, this, &HandOverReceiver::receive);
}

void HandOverReceiver::receive(const HandOver &item)
{
    if (!item.isFile)
        Q_EMIT linkArrived(item.text);
    else if (m_imports)
        m_imports->importText(item.text);
}
