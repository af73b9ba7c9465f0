/*
 * Implements DnsSd on the Avahi client library. One client, made lazily by ensureClient, drives an
 * entry group for the single registered service and a service browser for the single browsed type,
 * all called back through the Qt-based poll. The wanted registration and browse type are
 * remembered, so clientState can carry them out whenever the client reaches the running state,
 * including after daemonLost builds a new client. Browse events fill m_known, keyed by service
 * name, where each interface/protocol sighting gets a resolver once resolve is asked, and tell
 * merges their answers into one service. Every signal is queued through later and tagged with
 * m_generation, so stopBrowsing drops anything queued for an earlier browse.
 */
#include "services/nearby/AvahiDnsSd.h"

#include "core/Log.h"

#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <net/if.h>

namespace {

// Interval in milliseconds for m_retry, which runs only after avahi_client_new itself returned no
// client.
constexpr int kRetryMs = 5000;

QString notRunning()
{
    return QStringLiteral("the Avahi daemon is not running");
}

// Turns an avahi_client_new failure code into a message; AVAHI_ERR_NO_DAEMON gets the same wording
// that notRunning gives when a client exists but is not connected.
QString describe(int error)
{
    if (error == AVAHI_ERR_NO_DAEMON)
        return notRunning();
    return QStringLiteral("the Avahi daemon cannot be reached (%1)").arg(QString::fromUtf8(avahi_strerror(error)));
}

QString clientError(AvahiClient *client)
{
    return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
}

// COLLISION and REGISTERING count as connected because the daemon is up and only settling its host
// name; registerService treats them as success and publishes later.
bool connected(AvahiClientState state)
{
    return state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING || state == AVAHI_CLIENT_S_COLLISION;
}

// A link-local IPv6 address only means something together with the interface it was seen on.
QString addressText(const AvahiAddress *address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX];
    // If formatting fails the address is reported empty, and tell skips empty addresses.
    if (!avahi_address_snprint(text, sizeof text, address))
        return {};
    QString result = QString::fromLatin1(text);
    if (address->proto == AVAHI_PROTO_INET6) {
        const uint8_t *bytes = address->data.ipv6.address;
        char name[IF_NAMESIZE];
        // A scope is appended only when the interface index is valid (AVAHI_IF_UNSPEC is negative)
        // and the kernel still knows its name. For example, fe80::1 seen on an interface named
        // eth0 becomes fe80::1%eth0.
        if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80 && interface >= 0
            && if_indextoname(unsigned(interface), name))
            result += QLatin1Char('%') + QString::fromLocal8Bit(name);
    }
    return result;
}

// The add call returns the new list head, so the result is reassigned on each pair; it starts from
// null, and the caller frees the list.
AvahiStringList *txtList(const QList<QPair<QByteArray, QByteArray>> &txt)
{
    AvahiStringList *list = nullptr;
    for (const auto &entry : txt) {
        list = avahi_string_list_add_pair_arbitrary(list, entry.first.constData(),
            reinterpret_cast<const uint8_t *>(entry.second.constData()), size_t(entry.second.size()));
    }
    return list;
}

QList<QPair<QByteArray, QByteArray>> txtEntries(AvahiStringList *list)
{
    QList<QPair<QByteArray, QByteArray>> entries;
    // An item that cannot be parsed as a pair is skipped, as is one with an empty key; a key
    // without a value gives an entry with an empty value.
    for (AvahiStringList *item = list; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) < 0)
            continue;
        if (key && *key)
            entries.append({QByteArray(key), value ? QByteArray(value, qsizetype(size)) : QByteArray()});
        // Both strings come from Avahi's allocator, so after a successful parse they are released
        // with avahi_free whether or not an entry was kept.
        avahi_free(key);
        avahi_free(value);
    }
    return entries;
}

// A service with only its name and type, which is all browsing knows. It is used for found, and
// for lost when nothing was ever resolved.
DnsSdService named(const QString &name, const QString &type)
{
    DnsSdService service;
    service.name = name;
    service.type = type;
    return service;
}

// Compares only the fields resolving can change, because name and type are the same for one Known;
// tell uses this to skip an updated signal that carries nothing new.
bool same(const DnsSdService &a, const DnsSdService &b)
{
    return a.port == b.port && a.hostname == b.hostname && a.addresses == b.addresses && a.txt == b.txt;
}

} // namespace

// The factory is defined here, so builds that compile this source get the Avahi backend.
std::unique_ptr<DnsSd> DnsSd::platform(QObject *parent)
{
    return std::make_unique<AvahiDnsSd>(parent);
}

AvahiDnsSd::AvahiDnsSd(QObject *parent) : DnsSd(parent)
{
    m_retry.setInterval(kRetryMs);
    // The timer stops once a client exists, once nothing is wanted any more, or once a retry
    // succeeds.
    connect(&m_retry, &QTimer::timeout, this, [this] {
        QString error;
        if (m_client || (!m_wanted && m_browseType.isEmpty()) || ensureClient(&error))
            m_retry.stop();
    });
}

AvahiDnsSd::~AvahiDnsSd()
{
    // Resolvers, browser and entry group are freed while the client they were made from still
    // exists.
    stopBrowsing();
    unregisterService();
    if (m_client)
        avahi_client_free(std::exchange(m_client, nullptr));
}

bool AvahiDnsSd::registerService(const DnsSdService &service, QString *error)
{
    // Dropping the previous registration keeps to one advertised service. m_wanted is set only
    // after ensureClient, so a RUNNING callback fired inside avahi_client_new finds nothing to
    // publish, and publishing happens once, below.
    unregisterService();
    const bool haveClient = ensureClient(error);
    // Kept even when the daemon is missing: it is registered once the daemon is there.
    m_wanted = service;
    if (!haveClient)
        return false;
    // A client that exists but is CONNECTING or FAILURE returns false, yet m_wanted is kept, so
    // clientState publishes it on RUNNING.
    if (!connected(m_state)) {
        *error = notRunning();
        return false;
    }
    // While the daemon settles its own host name the service waits for the running state.
    if (m_state != AVAHI_CLIENT_S_RUNNING)
        return true;
    return publish(error);
}

void AvahiDnsSd::unregisterService()
{
    m_wanted.reset();
    m_published = false;
    if (m_group)
        avahi_entry_group_free(std::exchange(m_group, nullptr));
}

bool AvahiDnsSd::browse(const QString &type, QString *error)
{
    stopBrowsing();
    const bool haveClient = ensureClient(error);
    // Set after ensureClient for the same reason as in registerService: a RUNNING callback from
    // inside avahi_client_new must not start a browser before startBrowser below makes one.
    m_browseType = type;
    if (!haveClient)
        return false;
    if (!connected(m_state)) {
        *error = notRunning();
        return false;
    }
    return startBrowser(error);
}

void AvahiDnsSd::stopBrowsing()
{
    m_browseType.clear();
    // Every queued found, resolved, updated or lost closure from the previous browse compares its
    // captured generation with this one, so it now does nothing.
    ++m_generation;
    if (m_browser)
        avahi_service_browser_free(std::exchange(m_browser, nullptr));
    for (Known &known : m_known)
        forget(known);
    m_known.clear();
}

void AvahiDnsSd::resolve(const DnsSdService &found)
{
    // Only a service still known under the same name and type is resolved; anything else is
    // ignored without a signal.
    const auto it = m_known.find(found.name);
    if (it == m_known.end() || it->type != found.type)
        return;
    // resolving stays set, so sightings that arrive later also get a resolver in sighted.
    it->resolving = true;
    for (auto sighting = it->sightings.begin(); sighting != it->sightings.end(); ++sighting) {
        // Sightings that have a live resolver already report changes, so only null ones (never
        // resolved, or whose resolver gave up) get a new resolver.
        if (!sighting.value())
            startResolver(*it, sighting.key());
    }
    // Asked again for what is already known: the same answer, later, as any answer comes.
    if (it->told) {
        later([this, service = *it->told, generation = m_generation] {
            if (generation == m_generation)
                Q_EMIT resolved(service);
        });
    }
}

bool AvahiDnsSd::ensureClient(QString *error)
{
    if (m_client)
        return true;
    // m_creating marks the window in which clientState can run from inside avahi_client_new, so a
    // FAILURE there is not handled as a lost daemon.
    int failure = 0;
    m_creating = true;
    AvahiClient *client
        = avahi_client_new(m_poll.poll(), AVAHI_CLIENT_NO_FAIL, &AvahiDnsSd::onClientState, this, &failure);
    m_creating = false;
    m_client = client;
    if (!client) {
        // Not even the system bus answers: look again now and then while something is wanted.
        m_state = AVAHI_CLIENT_FAILURE;
        *error = describe(failure);
        m_retry.start();
        return false;
    }
    return true;
}

void AvahiDnsSd::onClientState(AvahiClient *client, AvahiClientState state, void *self)
{
    // Avahi hands the object back as userdata.
    static_cast<AvahiDnsSd *>(self)->clientState(client, state);
}

void AvahiDnsSd::clientState(AvahiClient *client, AvahiClientState state)
{
    // The first call comes from inside avahi_client_new, before it returned the client.
    m_client = client;
    // The state is stored first, so registerService and browse see the current state.
    m_state = state;
    QString error;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        // Only what is wanted and not yet published is published, so a RUNNING after REGISTERING,
        // or with a new client after daemonLost, announces the service once.
        if (m_wanted && !m_published && !publish(&error))
            qCWarning(lcNearby).noquote() << "Kavrel nearby:" << error;
        // daemonLost nulls m_browser, so a new client starts browsing again here.
        if (!m_browseType.isEmpty() && !m_browser && !startBrowser(&error))
            qCWarning(lcNearby).noquote() << "Kavrel nearby:" << error;
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The daemon is choosing its host name again; services follow once it runs.
        if (m_group)
            avahi_entry_group_reset(m_group);
        m_published = false;
        break;
    case AVAHI_CLIENT_CONNECTING: qCDebug(lcNearby) << "Kavrel nearby: waiting for the Avahi daemon"; break;
    case AVAHI_CLIENT_FAILURE:
        if (m_creating)
            break; // avahi_client_new fails and frees the client itself
        qCWarning(lcNearby).noquote() << "Kavrel nearby: the Avahi daemon went away:" << clientError(client);
        // Not from inside the client's own callback: the client is freed there.
        QTimer::singleShot(0, this, [this, client] {
            // The teardown is skipped if the client was replaced or freed in the meantime.
            if (m_client == client)
                daemonLost();
        });
        break;
    }
}

void AvahiDnsSd::daemonLost()
{
    // Group and browser belong to the dying client and are freed before it; clearing m_published
    // lets the next RUNNING publish again.
    if (m_group)
        avahi_entry_group_free(std::exchange(m_group, nullptr));
    m_published = false;
    if (m_browser)
        avahi_service_browser_free(std::exchange(m_browser, nullptr));
    // Nothing can be known about the others without the daemon.
    const int generation = m_generation;
    for (Known &known : m_known) {
        forget(known);
        // Each known service is reported lost with what was last told, or with just its name and
        // type if it was never resolved.
        DnsSdService service = known.told.value_or(named(known.name, known.type));
        later([this, service, generation] {
            if (generation == m_generation)
                Q_EMIT lost(service);
        });
    }
    m_known.clear();
    avahi_client_free(std::exchange(m_client, nullptr));
    m_state = AVAHI_CLIENT_FAILURE;
    // A new client waits for the daemon to come back, then carries out what is still wanted.
    QString error;
    // With NO_FAIL the new client sits in CONNECTING until the daemon returns, and clientState
    // then carries out the registration and the browse.
    if (m_wanted || !m_browseType.isEmpty())
        ensureClient(&error);
}

bool AvahiDnsSd::publish(QString *error)
{
    // The existing group is reused, even when a reset has emptied it; otherwise one is made for
    // the current client.
    if (!m_group)
        m_group = avahi_entry_group_new(m_client, &AvahiDnsSd::onGroupState, this);
    if (!m_group) {
        *error = QStringLiteral("cannot advertise: %1").arg(clientError(m_client));
        return false;
    }
    AvahiStringList *txt = txtList(m_wanted->txt);
    int result = AVAHI_OK;
    // At most 20 tries. Each local collision renames m_wanted and tries again; a collision on the
    // 20th try leaves result negative, and the error path below reports it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            AvahiPublishFlags(0), m_wanted->name.toUtf8().constData(), m_wanted->type.toUtf8().constData(), nullptr,
            nullptr, uint16_t(m_wanted->port), txt);
        // Another service of this computer has the name already.
        if (result != AVAHI_ERR_COLLISION)
            break;
        takeAlternativeName();
    }
    avahi_string_list_free(txt);
    // Commit runs only if adding succeeded; a failure of either step leaves the group reset and
    // m_published false.
    if (result >= 0)
        result = avahi_entry_group_commit(m_group);
    if (result < 0) {
        avahi_entry_group_reset(m_group);
        *error = QStringLiteral("cannot advertise \"%1\": %2")
                     .arg(m_wanted->name, QString::fromUtf8(avahi_strerror(result)));
        return false;
    }
    m_published = true;
    return true;
}

void AvahiDnsSd::takeAlternativeName()
{
    char *alternative = avahi_alternative_service_name(m_wanted->name.toUtf8().constData());
    const QString name = QString::fromUtf8(alternative);
    avahi_free(alternative);
    qCInfo(lcNearby).noquote() << "Kavrel nearby: the name" << m_wanted->name << "is taken; advertising as" << name;
    m_wanted->name = name;
}

void AvahiDnsSd::onGroupState(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self)
{
    auto *that = static_cast<AvahiDnsSd *>(self);
    // Callbacks from a group other than the current one are ignored, but they are let through
    // while m_group is null.
    if (group != that->m_group && that->m_group)
        return;
    QString error;
    switch (state) {
    case AVAHI_ENTRY_GROUP_COLLISION:
        // A device on the network has the name: take the next one and announce again.
        that->takeAlternativeName();
        // publish reuses this same group after the reset, under the new name that advertisedName
        // now reports.
        avahi_entry_group_reset(group);
        that->m_published = false;
        if (!that->publish(&error))
            qCWarning(lcNearby).noquote() << "Kavrel nearby:" << error;
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        qCWarning(lcNearby).noquote() << "Kavrel nearby: advertising failed:"
                                      << clientError(avahi_entry_group_get_client(group));
        break;
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        qCDebug(lcNearby).noquote() << "Kavrel nearby: advertised as" << that->advertisedName();
        break;
    default: break;
    }
}

bool AvahiDnsSd::startBrowser(QString *error)
{
    // A null domain browses the default domain on every interface and both protocols, and each hit
    // arrives in onBrowse separately per interface and protocol.
    m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
        m_browseType.toUtf8().constData(), nullptr, AvahiLookupFlags(0), &AvahiDnsSd::onBrowse, this);
    if (!m_browser) {
        *error = QStringLiteral("cannot browse for %1: %2").arg(m_browseType, clientError(m_client));
        return false;
    }
    return true;
}

void AvahiDnsSd::onBrowse(AvahiServiceBrowser *browser, AvahiIfIndex interface, AvahiProtocol protocol,
    AvahiBrowserEvent event, const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *self)
{
    auto *that = static_cast<AvahiDnsSd *>(self);
    // Events from any browser other than the current one are dropped.
    if (browser != that->m_browser)
        return;
    switch (event) {
    case AVAHI_BROWSER_NEW:
        // NEW and REMOVE are keyed by the (interface, protocol) pair, which is the sighting.
        that->sighted(
            {interface, protocol}, QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain));
        break;
    case AVAHI_BROWSER_REMOVE: that->unsighted({interface, protocol}, QString::fromUtf8(name)); break;
    case AVAHI_BROWSER_FAILURE:
        qCWarning(lcNearby).noquote() << "Kavrel nearby: browsing failed:"
                                      << clientError(avahi_service_browser_get_client(browser));
        break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
    case AVAHI_BROWSER_CACHE_EXHAUSTED: break;
    }
}

void AvahiDnsSd::sighted(const Sighting &sighting, const QString &name, const QString &type, const QString &domain)
{
    // Services are keyed by name alone, so the same name seen in another domain joins the first
    // Known.
    auto it = m_known.find(name);
    if (it == m_known.end()) {
        Known known;
        known.name = name;
        known.type = type;
        known.domain = domain;
        // found is emitted only for the first sighting of a name; later sightings of it stay
        // silent.
        it = m_known.insert(name, known);
        it->sightings.insert(sighting, nullptr);
        const int generation = m_generation;
        later([this, service = named(name, type), generation] {
            if (generation == m_generation)
                Q_EMIT found(service);
        });
        return;
    }
    // The same service over another interface or protocol: part of what was asked for.
    if (it->sightings.contains(sighting))
        return;
    it->sightings.insert(sighting, nullptr);
    // If resolve was already asked, the new sighting gets its own resolver at once.
    if (it->resolving)
        startResolver(*it, sighting);
}

void AvahiDnsSd::unsighted(const Sighting &sighting, const QString &name)
{
    const auto it = m_known.find(name);
    if (it == m_known.end())
        return;
    // take removes the sighting and returns its resolver, which is null if the sighting was never
    // resolved.
    if (AvahiServiceResolver *resolver = it->sightings.take(sighting))
        avahi_service_resolver_free(resolver);
    it->answers.remove(sighting);
    // While other sightings remain, the union is recomputed; tell emits updated only on a real
    // change and stays silent if no answers remain.
    if (!it->sightings.isEmpty()) {
        tell(*it);
        return;
    }
    // The last sighting is gone, so the service is reported lost with what was last told.
    const DnsSdService service = it->told.value_or(named(it->name, it->type));
    m_known.erase(it);
    const int generation = m_generation;
    later([this, service, generation] {
        if (generation == m_generation)
            Q_EMIT lost(service);
    });
}

void AvahiDnsSd::startResolver(Known &known, const Sighting &sighting)
{
    // The address family asked for is the one the service was seen over, so that a service seen
    // over both gives an IPv4 and an IPv6 address.
    AvahiServiceResolver *resolver = avahi_service_resolver_new(m_client, sighting.first, sighting.second,
        known.name.toUtf8().constData(), known.type.toUtf8().constData(), known.domain.toUtf8().constData(),
        sighting.second, AvahiLookupFlags(0), &AvahiDnsSd::onResolve, this);
    if (!resolver) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby: cannot resolve" << known.name << clientError(m_client);
        return;
    }
    // The resolver is stored in the sighting's slot, so answered can find the sighting a callback
    // belongs to by comparing pointers.
    known.sightings[sighting] = resolver;
}

void AvahiDnsSd::onResolve(AvahiServiceResolver *resolver, AvahiIfIndex interface, AvahiProtocol,
    AvahiResolverEvent event, const char *name, const char *, const char *, const char *hostname,
    const AvahiAddress *address, uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags, void *self)
{
    auto *that = static_cast<AvahiDnsSd *>(self);
    // Any event other than FOUND is treated as the resolver giving up and passed on as an empty
    // answer.
    if (event != AVAHI_RESOLVER_FOUND) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby: resolving" << QString::fromUtf8(name)
                                    << "failed:" << clientError(avahi_service_resolver_get_client(resolver));
        that->answered(resolver, QString::fromUtf8(name), std::nullopt);
        return;
    }
    Answer answer;
    answer.port = port;
    answer.hostname = QString::fromUtf8(hostname);
    answer.address = addressText(address, interface);
    answer.txt = txtEntries(txt);
    // A counter that only increases, shared by all services. tell takes port, host and TXT from
    // the answer with the highest order: for example, answers 3 over IPv4 and 5 over IPv6 give the
    // IPv6 answer's port.
    answer.order = ++that->m_answers;
    that->answered(resolver, QString::fromUtf8(name), answer);
}

void AvahiDnsSd::answered(AvahiServiceResolver *resolver, const QString &name, const std::optional<Answer> &answer)
{
    // The sighting is found by scanning for the resolver pointer, because only the resolver shows
    // which sighting it was started for.
    const auto it = m_known.find(name);
    const Sighting *sighting = nullptr;
    if (it != m_known.end()) {
        for (auto entry = it->sightings.cbegin(); entry != it->sightings.cend(); ++entry) {
            if (entry.value() == resolver)
                sighting = &entry.key();
        }
    }
    if (!sighting) {
        if (!answer)
            avahi_service_resolver_free(resolver);
        return;
    }
    if (!answer) {
        // A resolver that gave up is spent; this sighting is resolved again when asked again.
        const Sighting key = *sighting;
        it->sightings[key] = nullptr;
        it->answers.remove(key);
        avahi_service_resolver_free(resolver);
        tell(*it);
        return;
    }
    // The resolver stays: it answers again whenever the service changes.
    it->answers[*sighting] = *answer;
    tell(*it);
}

void AvahiDnsSd::tell(Known &known)
{
    // There is nothing to report until at least one sighting has answered.
    if (known.answers.isEmpty())
        return;
    DnsSdService service = named(known.name, known.type);
    const Answer *newest = nullptr;
    QStringList v4;
    QStringList v6;
    for (const Answer &answer : std::as_const(known.answers)) {
        if (!newest || answer.order > newest->order)
            newest = &answer;
        QStringList &list = answer.address.contains(QLatin1Char(':')) ? v6 : v4;
        if (!answer.address.isEmpty() && !list.contains(answer.address))
            list.append(answer.address);
    }
    service.port = newest->port;
    // hostname stays unset when the newest answer has none.
    if (!newest->hostname.isEmpty())
        service.hostname = newest->hostname;
    service.addresses = v4 + v6;
    service.txt = newest->txt;
    // The first report is resolved; later ones are updated, and only if same finds a difference.
    const bool first = !known.told;
    if (!first && same(*known.told, service))
        return;
    // told changes at once, so a second change before the queued signal runs is compared with the
    // newest value.
    known.told = service;
    const int generation = m_generation;
    later([this, service, first, generation] {
        if (generation != m_generation)
            return;
        if (first)
            Q_EMIT resolved(service);
        else
            Q_EMIT updated(service);
    });
}

void AvahiDnsSd::forget(Known &known)
{
    // Null entries are sightings that were never resolved or whose resolver gave up.
    for (AvahiServiceResolver *resolver : std::as_const(known.sightings)) {
        if (resolver)
            avahi_service_resolver_free(resolver);
    }
    known.sightings.clear();
}

void AvahiDnsSd::later(std::function<void()> fire)
{
    // Signals leave from the event loop, never from inside an Avahi callback: a listener may
    // stop browsing or resolve again, which frees or makes the objects that are calling back.
    QTimer::singleShot(0, this, std::move(fire));
}
