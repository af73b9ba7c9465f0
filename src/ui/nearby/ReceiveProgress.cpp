/*
 * Mirrors the Nearby service's receive state for the receive banner. read() copies the service's
 * optional ReceiveState whenever it signals a change. phase() derives None, Receiving, Done or
 * Failed from that copy, and text() and receivedText() render that phase. cancel(), finish() and
 * showFolder() pass the banner's buttons on to the service or the desktop.
 */
#include "nearby/ReceiveProgress.h"

#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

#include <QDesktopServices>
#include <QUrl>

ReceiveProgress::ReceiveProgress(QObject *parent) : QObject(parent)
{
    // The banner's texts are words in the interface language.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        // With no state nothing is shown, so no change is announced.
        if (m_state)
            Q_EMIT changed();
    });
}

void ReceiveProgress::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    if (m_services && m_services->nearby())
        disconnect(m_services->nearby(), nullptr, this, nullptr);
    m_services = services;
    if (m_services && m_services->nearby())
        connect(m_services->nearby(), &Nearby::receiveStateChanged, this, &ReceiveProgress::read);
    Q_EMIT servicesChanged();
    read();
}

void ReceiveProgress::read()
{
    Nearby *nearby = m_services ? m_services->nearby() : nullptr;
    const std::optional<ReceiveState> state = nearby ? nearby->receiveState() : std::nullopt;
    // Emits only when the service's state differs from the one held.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

ReceiveProgress::Phase ReceiveProgress::phase() const
{
    if (!m_state)
        return Phase::None;
    if (!m_state->done)
        return Phase::Receiving;
    // Failure is read only once done; a running receive is Receiving whatever its failed flag
    // says.
    return m_state->failed ? Phase::Failed : Phase::Done;
}

QString ReceiveProgress::text() const
{
    switch (phase()) {
    case Phase::Receiving:
        return trf(QStringLiteral("Принимаю от «{name}»"), {{QStringLiteral("name"), m_state->name}});
    case Phase::Done: return ::tr(QStringLiteral("Файлы в папке «Загрузки/Kavrel»"));
    case Phase::Failed: return ::tr(QStringLiteral("Часть файлов не дошла"));
    case Phase::None: break;
    }
    return {};
}

QString ReceiveProgress::receivedText() const
{
    // The bytes received so far while receiving; empty in every other phase.
    return phase() == Phase::Receiving ? Fmt::fileSize(m_state->received) : QString();
}

void ReceiveProgress::cancel()
{
    if (Nearby *nearby = m_services ? m_services->nearby() : nullptr)
        nearby->cancelReceive();
}

void ReceiveProgress::finish()
{
    if (Nearby *nearby = m_services ? m_services->nearby() : nullptr)
        nearby->clearReceiveState();
}

void ReceiveProgress::showFolder() const
{
    // Opens the folder only when the state names one.
    if (m_state && !m_state->folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_state->folder));
}
