#include "nearby/IncomingOffers.h"

#include "nearby/IncomingOffer.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "overlays/Answer.h"

IncomingOffers::IncomingOffers(QObject *parent) : QObject(parent)
{
    // The open sheet tells its offer in the language the interface has now.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &IncomingOffers::update);
}

IncomingOffers::~IncomingOffers()
{
    // A sheet left open would answer nobody: close it, which leaves its offer unanswered.
    if (m_sheet) {
        disconnect(m_sheet, nullptr, this, nullptr);
        m_sheet->resolve();
    }
}

void IncomingOffers::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
    start();
}

void IncomingOffers::setImports(Imports *imports)
{
    if (m_imports == imports)
        return;
    m_imports = imports;
    Q_EMIT importsChanged();
}

void IncomingOffers::componentComplete()
{
    m_complete = true;
    start();
}

void IncomingOffers::start()
{
    if (m_started || !m_complete || !m_services || !m_services->nearby())
        return;
    m_started = true;
    Nearby *nearby = m_services->nearby();
    // Offers keep coming to the pending list until someone listens: take those first.
    for (const IncomingTransfer &transfer : nearby->takePending())
        receive(transfer);
    connect(nearby, &Nearby::incoming, this, &IncomingOffers::receive);
}

void IncomingOffers::receive(const IncomingTransfer &transfer)
{
    m_queue.append(transfer);
    update();
}

void IncomingOffers::show(Answer *answer)
{
    if (!answer || m_queue.isEmpty() || m_sheet)
        return;
    m_sheet = answer;
    Q_EMIT changed();
    if (answer->done()) {
        answered(answer->value());
        return;
    }
    connect(answer, &Answer::finished, this, &IncomingOffers::answered);
}

void IncomingOffers::answered(const QVariant &value)
{
    if (m_sheet)
        disconnect(m_sheet, nullptr, this, nullptr);
    m_sheet = nullptr;
    if (m_queue.isEmpty())
        return;
    const IncomingTransfer transfer = m_queue.takeFirst();
    Nearby *nearby = m_services ? m_services->nearby() : nullptr;
    const QString choice = value.toString();
    if (nearby && choice == u"accept") {
        // The links come in through the backup import, which tells its outcome; the files, if
        // any, then follow through the receive banner.
        if (IncomingOffer::hasLinks(transfer) && m_imports)
            m_imports->importText(transfer.body);
        nearby->accept(transfer);
    } else if (nearby && choice == u"decline") {
        nearby->decline(transfer);
    }
    update();
}

void IncomingOffers::update()
{
    m_current = m_queue.isEmpty() ? QVariantMap() : IncomingOffer::describe(m_queue.first());
    Q_EMIT changed();
}
