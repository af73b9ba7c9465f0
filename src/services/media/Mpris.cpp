/*
 * Publishes the media session as an MPRIS player on a D-Bus connection. The constructor attaches
 * the root and player adaptors, snapshots the properties and hooks the session's changed and
 * positionChanged signals to sync and positionMoved. While the session is active, sync registers
 * the object and starts the asynchronous name claim; when it ends, sync releases both. Each sync
 * then sends only the properties that differ as PropertiesChanged. Desktop calls come in through
 * the adaptors and become session request signals, and a seek asked for here makes the next
 * position report on the same track go out as Seeked.
 */
#include "services/media/Mpris.h"

#include "services/media/MediaSession.h"
#include "services/media/MprisPlayerAdaptor.h"
#include "services/media/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <qcorodbuspendingcall.h>

namespace {

// The desktop's media controls; only this backend logs here.
Q_LOGGING_CATEGORY(lcMedia, "kavrel.media")

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// RequestName's flag and answers, as the bus daemon numbers them.
constexpr uint kDoNotQueue = 0x4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

// Builds a call to the bus daemon with the name as the first argument, followed by any extra
// arguments, e.g. RequestName(name, kDoNotQueue) or ReleaseName(name).
QDBusMessage busCall(const QString &method, const QString &name, const QVariantList &more = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
    call << name;
    for (const QVariant &argument : more)
        call << argument;
    return call;
}

// MPRIS counts time in microseconds and the session counts it in seconds, e.g. 2.5 s gives
// 2500000.
qlonglong micros(double seconds)
{
    return qRound64(seconds * 1e6);
}

} // namespace

MediaControls *MediaControls::platform(MediaSession *session, QObject *parent)
{
    return new Mpris(session, QDBusConnection::sessionBus(), parent);
}

Mpris::Mpris(MediaSession *session, const QDBusConnection &bus, QObject *parent) :
    MediaControls(parent), m_session(session), m_bus(bus)
{
    // Without a connection there are no adaptors and no signal connections, so the object stays
    // inert and m_player stays null.
    if (!m_bus.isConnected()) {
        qCDebug(lcMedia) << "Kavrel media: no session bus, so the desktop's media controls do not see the player";
        return;
    }
    new MprisRootAdaptor(session, this);
    m_player = new MprisPlayerAdaptor(this);
    // The snapshot is taken before the first sync, so that sync announces nothing unless a
    // property has already changed.
    m_announced = playerProperties();
    connect(session, &MediaSession::changed, this, &Mpris::sync);
    connect(session, &MediaSession::positionChanged, this, &Mpris::positionMoved);
    sync();
}

Mpris::~Mpris()
{
    // The bus also lets the name go when the connection closes with the process; releasing it
    // here covers a backend that goes while the program runs on.
    if (m_bus.isConnected())
        release();
}

QString Mpris::busName()
{
    return QStringLiteral("org.mpris.MediaPlayer2.kavrel");
}

QString Mpris::objectPath()
{
    return QStringLiteral("/org/mpris/MediaPlayer2");
}

// Each UTF-8 byte that is not an ASCII letter or digit becomes '_' plus two lowercase hex digits,
// so "a-b" gives "a_2db" and "x_1" gives "x_5f1". Because '_' is itself escaped, every '_' in the
// result begins an escape.
QDBusObjectPath Mpris::trackPath(const QString &id)
{
    QString element;
    const QByteArray bytes = id.toUtf8();
    element.reserve(bytes.size());
    for (const char c : bytes) {
        // Taken as unsigned so that bytes of 0x80 and above print as two hex digits; 'é' becomes
        // "_c3_a9".
        const auto byte = uchar(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            element += QLatin1Char(c);
        else
            element += QStringLiteral("_%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    // An element may not be empty; "_" alone never comes out of an escaped id.
    if (element.isEmpty())
        element = QStringLiteral("_");
    return QDBusObjectPath(QStringLiteral("/app/kavrel/track/") + element);
}

QString Mpris::playbackStatus() const
{
    if (!m_session->active())
        return QStringLiteral("Stopped");
    return m_session->playing() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap Mpris::metadata() const
{
    // Without a session, only the NoTrack id is sent and no other keys.
    if (!m_session->active())
        return {{QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap data{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(m_session->trackId()))},
        {QStringLiteral("xesam:title"), m_session->title()},
    };
    // Optional keys are left out when they are empty, and the length is left out when it is not
    // positive. The artist goes out as a one-item list.
    if (!m_session->artist().isEmpty())
        data.insert(QStringLiteral("xesam:artist"), QStringList{m_session->artist()});
    if (!m_session->artUrl().isEmpty())
        data.insert(QStringLiteral("mpris:artUrl"), m_session->artUrl());
    if (m_session->length() > 0)
        data.insert(QStringLiteral("mpris:length"), micros(m_session->length()));
    return data;
}

qlonglong Mpris::position() const
{
    return micros(m_session->position());
}

// The embedded player plays, pauses and seeks alike; the publisher says whether it can.
bool Mpris::canControlPlayback() const
{
    return m_session->active() && m_session->canPlay();
}

void Mpris::seek(qlonglong offset)
{
    // The track is remembered so that a position report after a track change is not taken as this
    // seek's result.
    m_seekPending = true;
    m_seekTrack = m_session->trackId();
    // The offset is relative and in microseconds, e.g. 5000000 asks to move 5.0 s forward.
    Q_EMIT m_session->seekRequested(double(offset) / 1e6);
}

void Mpris::setPosition(const QDBusObjectPath &track, qlonglong position)
{
    // The desktop may still name the track that played before; that request is out of date.
    if (track != trackPath(m_session->trackId()) || position < 0)
        return;
    // When the length is unknown (not positive), any position of zero or more passes.
    if (m_session->length() > 0 && position > micros(m_session->length()))
        return;
    // The absolute position becomes a relative offset: at 10 s, a position of 25000000 gives an
    // offset of 15000000, which asks to move 15.0 s.
    seek(position - micros(m_session->position()));
}

void Mpris::openUri(const QString &uri)
{
    // sendErrorReply needs the context of a D-Bus call, so a direct call does nothing.
    Q_UNUSED(uri)
    if (calledFromDBus())
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("Kavrel plays only what its library holds"));
}

void Mpris::sync()
{
    // A track change cancels a pending seek.
    if (m_session->trackId() != m_seekTrack)
        m_seekPending = false;
    if (m_session->active()) {
        // Registration is tried again on each active sync until it succeeds.
        if (!m_registered) {
            m_registered = m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
            if (!m_registered)
                qCWarning(lcMedia) << "Kavrel media: the player's object could not be put on the session bus";
        }
        // Claims only when the object is registered, no name is held, no claim is under way and no
        // claim has failed in this session.
        if (m_registered && m_owned.isEmpty() && !m_claiming && !m_claimFailed)
            claim();
    } else if (!m_claiming) {
        // Release is put off while a claim is under way; the sync that ends claim does it.
        // Releasing also clears m_claimFailed, so the next session asks again.
        release();
    }
    // After a release the object is unregistered, so announce only records the new state.
    announce();
}

QCoro::Task<> Mpris::claim()
{
    m_claiming = true;
    // The object may be destroyed while a reply is awaited; the guard detects that.
    QPointer<Mpris> self(this);
    // The copy lets a granted name be released even after this object is gone.
    const QDBusConnection bus = m_bus;
    // Another program (or another Kavrel on another library) may hold the usual name; the
    // desktop also looks for players under it with an instance suffix.
    const QStringList names{
        busName(), busName() + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())};
    QString granted;
    for (const QString &name : names) {
        // With kDoNotQueue a taken name is answered at once, not queued, so the loop moves on to
        // the instance name.
        const QDBusPendingCall call = bus.asyncCall(busCall(QStringLiteral("RequestName"), name, {kDoNotQueue}));
        const QDBusMessage reply = co_await call;
        // An error reply ends the claim, and the remaining name is not tried.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCWarning(lcMedia).noquote() << "Kavrel media: the player's name was refused:" << reply.errorMessage();
            break;
        }
        const uint result = reply.arguments().value(0).toUInt();
        if (result == kPrimaryOwner || result == kAlreadyOwner) {
            granted = name;
            break;
        }
        if (!self)
            break;
    }
    // If this object was destroyed after a name was granted, the name is let go through the copied
    // connection.
    if (!self) {
        if (!granted.isEmpty())
            bus.send(busCall(QStringLiteral("ReleaseName"), granted));
        co_return;
    }
    m_claiming = false;
    m_owned = granted;
    // A failed claim sticks until release clears it.
    m_claimFailed = granted.isEmpty();
    // The session may have ended while the bus answered.
    sync();
}

void Mpris::release()
{
    if (!m_owned.isEmpty()) {
        // The release is sent without waiting for a reply.
        m_bus.send(busCall(QStringLiteral("ReleaseName"), m_owned));
        m_owned.clear();
    }
    if (m_registered) {
        m_bus.unregisterObject(objectPath());
        m_registered = false;
    }
    m_claimFailed = false;
}

QVariantMap Mpris::playerProperties() const
{
    // CanPlay, CanPause and CanSeek share one value. The position is left out, as announce needs.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), m_session->canGoNext()},
        {QStringLiteral("CanGoPrevious"), m_session->canGoPrevious()},
        {QStringLiteral("CanPlay"), canControlPlayback()},
        {QStringLiteral("CanPause"), canControlPlayback()},
        {QStringLiteral("CanSeek"), canControlPlayback()},
    };
}

// Only what changed, as the desktop expects; the position is never announced (it is read when
// wanted, and a jump is told as Seeked).
void Mpris::announce()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from the last snapshot compares against an invalid QVariant, so it counts
        // as changed.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Stored before the registration check, so changes made while unregistered are never sent
    // later.
    m_announced = now;
    if (changed.isEmpty() || !m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and an empty list of invalidated names.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

void Mpris::positionMoved()
{
    // Only a position that follows a seek asked for here, on the same track, counts as a jump.
    if (!m_seekPending || m_session->trackId() != m_seekTrack)
        return;
    m_seekPending = false;
    if (m_registered)
        Q_EMIT m_player->Seeked(position());
}
