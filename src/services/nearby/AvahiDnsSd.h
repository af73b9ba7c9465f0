#pragma once

#include "services/nearby/AvahiQtPoll.h"
#include "services/nearby/DnsSd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>

#include <QMap>
#include <QPair>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// Service discovery through the Avahi daemon, driven by the Qt event loop.
//
// The client is made the first time something is registered or browsed, and it waits for a
// daemon that is not there yet: registering or browsing then reports the daemon missing, and
// whatever was asked last is carried out once the daemon runs (again, after a restart).
//
// One found service may be seen on several interfaces and over IPv4 and IPv6; resolving it
// resolves every such sighting and reports the union of their addresses. The first answer is
// `resolved`; a later one that changes port, host, addresses or attributes is `updated`.
class AvahiDnsSd : public DnsSd
{
    Q_OBJECT

public:
    explicit AvahiDnsSd(QObject *parent = nullptr);
    ~AvahiDnsSd() override;

    bool registerService(const DnsSdService &service, QString *error) override;
    void unregisterService() override;
    bool browse(const QString &type, QString *error) override;
    void stopBrowsing() override;
    void resolve(const DnsSdService &found) override;

    // The name the registered service goes by: the one asked for, or the alternative the daemon
    // agreed to after another device claimed it first. Empty when nothing is registered.
    [[nodiscard]] QString advertisedName() const { return m_wanted ? m_wanted->name : QString(); }

private:
    using Sighting = QPair<AvahiIfIndex, AvahiProtocol>;
    struct Answer
    {
        int port = 0;
        QString hostname;
        QString address;
        QList<QPair<QByteArray, QByteArray>> txt;
        quint64 order = 0; // newer answers win for the port, host and attributes
    };
    struct Known
    {
        QString name;
        QString type;
        QString domain;
        QMap<Sighting, AvahiServiceResolver *> sightings; // a resolver once resolving was asked
        QMap<Sighting, Answer> answers;
        bool resolving = false;
        std::optional<DnsSdService> told;
    };

    static void onClientState(AvahiClient *client, AvahiClientState state, void *self);
    static void onGroupState(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self);
    static void onBrowse(AvahiServiceBrowser *browser, AvahiIfIndex interface, AvahiProtocol protocol,
        AvahiBrowserEvent event, const char *name, const char *type, const char *domain, AvahiLookupResultFlags flags,
        void *self);
    static void onResolve(AvahiServiceResolver *resolver, AvahiIfIndex interface, AvahiProtocol protocol,
        AvahiResolverEvent event, const char *name, const char *type, const char *domain, const char *hostname,
        const AvahiAddress *address, uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags flags, void *self);

    bool ensureClient(QString *error);
    void clientState(AvahiClient *client, AvahiClientState state);
    void daemonLost();
    bool publish(QString *error);
    void takeAlternativeName();
    bool startBrowser(QString *error);
    void sighted(const Sighting &sighting, const QString &name, const QString &type, const QString &domain);
    void unsighted(const Sighting &sighting, const QString &name);
    void startResolver(Known &known, const Sighting &sighting);
    void answered(AvahiServiceResolver *resolver, const QString &name, const std::optional<Answer> &answer);
    void tell(Known &known);
    void forget(Known &known);
    void later(std::function<void()> fire);

    AvahiQtPoll m_poll;
    AvahiClient *m_client = nullptr;
    AvahiClientState m_state = AVAHI_CLIENT_CONNECTING;
    bool m_creating = false;
    QTimer m_retry; // while even the system bus cannot be reached
    std::optional<DnsSdService> m_wanted;
    AvahiEntryGroup *m_group = nullptr;
    bool m_published = false;
    QString m_browseType;
    AvahiServiceBrowser *m_browser = nullptr;
    QMap<QString, Known> m_known;
    int m_generation = 0; // of browsing: answers queued for an earlier browse are dropped
    quint64 m_answers = 0;
};
