/*
 * Keeps the now-playing queue as a flat list model of ids and drives everything around the playing
 * row. open and toggleShuffle have PlayOrder::arrange build the order, setArranged resets the
 * rows, and go moves the index. Each change funnels into refreshCurrent, which rebuilds the shown
 * fields, tells the playback keeper and publishes to the media session. Library signals prune the
 * queue and the order through dropGone and dropMissing. While m_publishing is set, attachSession
 * and endSession wire the desktop's media controls to the controller, and close ends that, the
 * sleep timer and any open menu.
 */
#include "nowplaying/NowPlayingModel.h"

#include "actions/QmlActionSurface.h"
#include "actions/VideoMenu.h"
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/LinkParser.h"
#include "core/Source.h"
#include "library/LibraryMenuItem.h"
#include "library/VideoListModel.h"
#include "overlays/Answer.h"

#include <QRandomGenerator>
#include <cmath>
#include <qcorosignal.h>

namespace {

// Fallback used when setSurface was not called; built on first use and kept for the program's
// life.
ActionSurface &platformSurface()
{
    static QmlActionSurface surface;
    return surface;
}

// Entry ids of the two menus; a sleep entry is the prefix plus its minutes, e.g. "sleep30", which
// trigger parses back.
const QString kSleepPrefix = QStringLiteral("sleep");
const QString kSleepOff = QStringLiteral("sleepOff");
const QString kOpenExternal = QStringLiteral("openExternal");
const QString kCopyLink = QStringLiteral("copyLink");

} // namespace

NowPlayingModel::NowPlayingModel(QObject *parent) :
    QAbstractListModel(parent), m_controller(new PlayerController(this)), m_keeper(new PlaybackKeeper(this)),
    m_random([](qsizetype bound) { return qsizetype(QRandomGenerator::global()->bounded(quint32(bound))); }),
    m_clock([] { return QDateTime::currentDateTime(); })
{
    m_keeper->setController(m_controller);
    // Told after the page's report has been handled: the next video's player replaces the one that
    // is reporting.
    connect(m_controller, &PlayerController::ended, this, &NowPlayingModel::onEnded, Qt::QueuedConnection);
    // Keeps the media controls' play state and position in step with the player, but only while
    // this model publishes to the session.
    connect(m_controller, &PlayerController::changed, this, [this] {
        if (m_publishing) {
            m_services->mediaSession()->setPlaying(m_controller->playing());
            m_services->mediaSession()->setPosition(m_controller->time());
        }
    });
    m_sleepTimer.setSingleShot(true);
    // Never early: the music stops when the pill said it would.
    m_sleepTimer.setTimerType(Qt::PreciseTimer);
    // The timer fired: the pill returns to its plain text, then the screen is asked to close.
    connect(&m_sleepTimer, &QTimer::timeout, this, [this] {
        m_sleepAt = {};
        Q_EMIT sleepChanged();
        Q_EMIT closeRequested();
    });
    // Source names, the position text and the sleep text are translated strings, so each is
    // rebuilt or re-read in the new language.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        refreshCurrent();
        Q_EMIT indexChanged();
        Q_EMIT sleepChanged();
    });
}

NowPlayingModel::~NowPlayingModel()
{
    // Also ends the media session, so the desktop's controls stop showing this screen.
    close();
}

ActionSurface &NowPlayingModel::surface() const
{
    return m_surface ? *m_surface : platformSurface();
}

void NowPlayingModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    // endSession must run while m_services is still the old one, since it reaches the session
    // through it; the last disconnect drops any other link to that session.
    if (m_services) {
        disconnect(m_services->library(), nullptr, this, nullptr);
        endSession();
        disconnect(m_services->mediaSession(), nullptr, this, nullptr);
    }
    m_services = services;
    m_keeper->setServices(services);
    if (m_services) {
        Library *library = m_services->library();
        connect(library, &Library::videosRemoved, this, &NowPlayingModel::dropGone);
        connect(library, &Library::libraryReset, this, &NowPlayingModel::dropMissing);
        // Each row holding a changed id is redrawn, and the shown fields are rebuilt when the
        // playing video changed.
        connect(library, &Library::videosChanged, this, [this](const QStringList &ids) {
            for (qsizetype row = 0; row < m_order.size(); ++row)
                if (ids.contains(m_order.at(row)))
                    Q_EMIT dataChanged(QAbstractListModel::index(int(row)), QAbstractListModel::index(int(row)));
            if (ids.contains(currentId()))
                refreshCurrent();
        });
        attachSession();
    }
    Q_EMIT servicesChanged();
    // The new library may lack ids the order already holds; they leave before the shown fields are
    // rebuilt.
    dropMissing();
    refreshCurrent();
}

void NowPlayingModel::setRepeat(bool repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    Q_EMIT repeatChanged();
}

const Video *NowPlayingModel::video(const QString &id) const
{
    // Null without services or for an empty id, so a non-null currentVideo implies m_services is
    // set.
    return m_services && !id.isEmpty() ? m_services->library()->byId(id) : nullptr;
}

QString NowPlayingModel::positionText() const
{
    // m_index counts from 0, so row 2 of 5 reads "3 из 5"; an empty order reads "0 из 0".
    return trf(QStringLiteral("{i} из {n}"),
        {{QStringLiteral("i"), QString::number(m_order.isEmpty() ? 0 : m_index + 1)},
            {QStringLiteral("n"), QString::number(m_order.size())}});
}

QString NowPlayingModel::sleepText() const
{
    if (!sleeping())
        return ::tr(QStringLiteral("Таймер сна"));
    const QTime at = m_sleepAt.time();
    // Minutes are padded to two digits and hours are not, e.g. 7:05.
    return trf(QStringLiteral("Выключится в {t}"),
        {{QStringLiteral("t"), QStringLiteral("%1:%2").arg(at.hour()).arg(at.minute(), 2, 10, QLatin1Char('0'))}});
}

// --- the order

void NowPlayingModel::open(const QStringList &queue, const QString &startId, bool shuffle)
{
    // Reopening after close is allowed: commands work again, and attachSession below can
    // reconnect.
    m_closed = false;
    m_queue = queue;
    // Unknown ids are dropped only when services are set; without them every id is kept.
    m_queue.removeIf([this](const QString &id) { return m_services && !video(id); });
    m_startId = startId;
    m_shuffle = shuffle;
    Q_EMIT queueChanged();
    if (m_shuffled != shuffle) {
        m_shuffled = shuffle;
        Q_EMIT shuffledChanged();
    }
    // The previous video's player state is forgotten before the new order names a new current
    // video.
    m_controller->reset();
    setArranged(PlayOrder::arrange(m_queue, startId, m_shuffled, m_random));
    // setArranged's publish does nothing until the session is attached, so publishing is repeated
    // once it is.
    attachSession();
    publish();
    markWatched();
    // None of the queue is in the library, so the screen is asked to close at once.
    if (m_order.isEmpty())
        Q_EMIT closeRequested();
}

void NowPlayingModel::toggleShuffle()
{
    const QString playing = currentId();
    m_shuffled = !m_shuffled;
    Q_EMIT shuffledChanged();
    // Arranged from m_queue, not the current order, so turning shuffle off puts the playing video
    // back at its queue position: queue [a,b,c] shuffled to [c,a,b] returns to [a,b,c] at index 2.
    // The controller is not reset, so playback goes on.
    setArranged(PlayOrder::arrange(m_queue, playing, m_shuffled, m_random));
}

void NowPlayingModel::setArranged(PlayOrder::Arranged arranged)
{
    beginResetModel();
    m_order = std::move(arranged.order);
    m_index = int(arranged.index);
    endResetModel();
    Q_EMIT orderChanged();
    Q_EMIT indexChanged();
    refreshCurrent();
}

void NowPlayingModel::setIndex(qsizetype index)
{
    const int old = m_index;
    // m_index is stored before the equality check; the old row is redrawn only if it still exists,
    // since dropGone may have shortened the order.
    m_index = int(index);
    if (old == m_index)
        return;
    if (old < m_order.size())
        Q_EMIT dataChanged(QAbstractListModel::index(old), QAbstractListModel::index(old), {CurrentRole});
    Q_EMIT dataChanged(QAbstractListModel::index(m_index), QAbstractListModel::index(m_index), {CurrentRole});
    Q_EMIT indexChanged();
}

void NowPlayingModel::go(int delta)
{
    const qsizetype target = qsizetype(m_index) + delta;
    // No wrap-around: from index 0 a delta of -1 gives target -1 and nothing happens, and +1 from
    // the last video likewise.
    if (delta == 0 || target < 0 || target >= m_order.size())
        return;
    setIndex(target);
    // The player of the next video is built afresh; nothing is known of it yet.
    m_controller->reset();
    refreshCurrent();
    markWatched();
}

void NowPlayingModel::onEnded()
{
    // Repeat replays the one video, not the queue; without it the last video's end does nothing,
    // since go(1) stays inside the order.
    if (m_repeat)
        m_controller->seek(0);
    else
        go(1);
}

void NowPlayingModel::markWatched()
{
    if (!currentVideo())
        return;
    m_services->library()->edit(currentId(), VideoField::marks, [](Video &video) {
        video.isWatched = true;
        video.lastOpenedAt = nowUtc();
    });
}

// --- videos that leave the library

void NowPlayingModel::dropMissing()
{
    // Without services, video() is null for every id and would empty the queue, so nothing is
    // done.
    if (!m_services)
        return;
    QStringList gone;
    for (const QString &id : std::as_const(m_order))
        if (!video(id))
            gone.append(id);
    // m_queue is pruned here for every id missing from the library; dropGone handles the rows of
    // the order.
    m_queue.removeIf([this](const QString &id) { return !video(id); });
    if (!gone.isEmpty())
        dropGone(gone);
}

void NowPlayingModel::dropGone(const QStringList &ids)
{
    const QSet<QString> gone(ids.begin(), ids.end());
    m_queue.removeIf([&gone](const QString &id) { return gone.contains(id); });
    const QString playing = currentId();
    const bool playingGone = gone.contains(playing);
    qsizetype removedBefore = 0;
    bool removed = false;
    // Rows are visited from the back so the rows still to visit keep their numbers; removedBefore
    // counts removed rows above the playing one.
    for (qsizetype row = m_order.size() - 1; row >= 0; --row) {
        if (!gone.contains(m_order.at(row)))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_order.removeAt(row);
        endRemoveRows();
        removed = true;
        if (row < m_index)
            ++removedBefore;
    }
    // When nothing matched, index and rows stay as they were. Example: order [a,b,c,d] playing c
    // (index 2), with b and c gone: removedBefore is 1, so the index becomes 1, which is d. With c
    // and d gone, 2 clamps to 1, the last video, b.
    if (!removed)
        return;
    // The one playing keeps playing; when it went, the one after it (or the last) takes over.
    m_index = int(playingGone
            ? std::clamp<qsizetype>(m_index - removedBefore, 0, std::max<qsizetype>(0, m_order.size() - 1))
            : m_order.indexOf(playing));
    if (!m_order.isEmpty())
        Q_EMIT dataChanged(QAbstractListModel::index(m_index), QAbstractListModel::index(m_index), {CurrentRole});
    Q_EMIT orderChanged();
    Q_EMIT indexChanged();
    // refreshCurrent clears the shown fields and ends what the media session shows, since no video
    // is current.
    if (m_order.isEmpty()) {
        refreshCurrent();
        Q_EMIT closeRequested();
        return;
    }
    if (playingGone) {
        m_controller->reset();
        // Marked once the library has finished telling the delete.
        QTimer::singleShot(0, this, [this, id = currentId()] {
            // Skipped when the user moved to another video before the deferred call ran.
            if (currentId() == id)
                markWatched();
        });
    }
    refreshCurrent();
}

// --- what the screen shows of the playing video

void NowPlayingModel::refreshCurrent()
{
    const QString id = currentId();
    m_keeper->setVideoId(id);
    // currentIdChanged, currentChanged and canPlayChanged each fire only when their value differs,
    // so frequent library updates stay quiet.
    if (id != m_shownId) {
        m_shownId = id;
        Q_EMIT currentIdChanged();
    }
    const Video *v = currentVideo();
    QVariantMap fields;
    bool canPlay = false;
    if (v) {
        const QString sourceName = Sources::displayName(v->source);
        const QString thumbnail = v->thumbnailUrl.value_or(QString());
        const std::optional<Link> link = v->uri();
        // Playable only when the video has a link and that link yields an embed URL.
        canPlay = link && LinkParser::embedUrl(*link).has_value();
        // The byline is "author · source", or only the source name when the author is empty.
        fields = {
            {QStringLiteral("id"), v->id},
            {QStringLiteral("title"), v->displayTitle()},
            {QStringLiteral("author"), v->author},
            {QStringLiteral("byline"),
                v->author.isEmpty() ? sourceName : v->author + QStringLiteral(" · ") + sourceName},
            {QStringLiteral("sourceName"), sourceName},
            {QStringLiteral("sourceIcon"), Sources::icon(v->source)},
            {QStringLiteral("openTitle"), Sources::openTitle(v->source)},
            {QStringLiteral("url"), v->url},
            {QStringLiteral("thumbnail"), thumbnail},
            {QStringLiteral("letterboxed"), VideoListModel::isLetterboxed(thumbnail, v->aspectRatio, v->url)},
            {QStringLiteral("metadataState"), metadataStateName(v->metadataState)},
        };
    }
    if (fields != m_current) {
        m_current = std::move(fields);
        Q_EMIT currentChanged();
    }
    if (canPlay != m_canPlay) {
        m_canPlay = canPlay;
        Q_EMIT canPlayChanged();
    }
    publish();
}

// --- sleep, moments, links

void NowPlayingModel::setSleep(int minutes, QQuickItem *context)
{
    // Stopped first, so a new choice replaces the running one.
    m_sleepTimer.stop();
    // The shown time comes from m_clock and the countdown from m_minute, so tests can shorten the
    // wait without moving the pill's time. Zero or negative minutes leave both off; 30 minutes at
    // 22:50 shows 23:20.
    const QDateTime at = minutes > 0 ? m_clock().addSecs(qint64(minutes) * 60) : QDateTime();
    if (minutes > 0)
        m_sleepTimer.start(m_minute * minutes);
    if (at != m_sleepAt) {
        m_sleepAt = at;
        Q_EMIT sleepChanged();
    }
    if (minutes > 0)
        surface().notice(context,
            trf(QStringLiteral("Музыка выключится через {n} мин"), {{QStringLiteral("n"), QString::number(minutes)}}),
            QStringLiteral("timer"));
}

QString NowPlayingModel::momentText(double seconds)
{
    // NaN, infinity and negative values become 0, and fractions are dropped: 83.7 becomes 83.
    const double whole = std::isfinite(seconds) ? std::floor(std::max(0.0, seconds)) : 0.0;
    const QString text = Fmt::duration(whole);
    return text.isEmpty() ? QStringLiteral("0:00") : text;
}

QString NowPlayingModel::noteWithMoment(const QString &note, double seconds)
{
    const QString moment = momentText(seconds) + QStringLiteral(" — ");
    // A blank or whitespace-only note is replaced by the moment alone.
    if (note.trimmed().isEmpty())
        return moment;
    // Trailing whitespace is cut so the moment starts on the line right after the text:
    // "intro\n\n" becomes "intro", a newline, then the moment.
    qsizetype end = note.size();
    while (end > 0 && note.at(end - 1).isSpace())
        --end;
    return note.left(end) + u'\n' + moment;
}

void NowPlayingModel::markMoment(QQuickItem *context)
{
    const Video *v = currentVideo();
    if (!v)
        return;
    const double at = m_controller->time();
    m_services->library()->setNote(v->id, noteWithMoment(v->note, at));
    surface().notice(context,
        trf(QStringLiteral("Момент {t} добавлен в заметку"), {{QStringLiteral("t"), momentText(at)}}),
        QStringLiteral("bookmark"));
}

void NowPlayingModel::momentLink(QQuickItem *context)
{
    const Video *v = currentVideo();
    const std::optional<Link> link = v ? v->uri() : std::nullopt;
    if (!link)
        return;
    // Cut to whole seconds and never below 0.
    const int at = int(std::max(0.0, m_controller->time()));
    surface().setClipboardText(LinkParser::urlAt(*link, at).toString());
    surface().notice(context, ::tr(QStringLiteral("Ссылка на момент скопирована")), QStringLiteral("link"));
}

// --- menus

QVariantList NowPlayingModel::moreEntries() const
{
    const Video *v = currentVideo();
    // No current video means no entries, so menuTask shows no menu.
    if (!v)
        return {};
    return {LibraryMenuItem::entry(kOpenExternal, Sources::openTitle(v->source), QStringLiteral("arrow_up_right")),
        LibraryMenuItem::entry(kCopyLink, ::tr(QStringLiteral("Скопировать ссылку")), QStringLiteral("copy"))};
}

QVariantList NowPlayingModel::sleepEntries() const
{
    QVariantList entries;
    for (const int minutes : sleepChoices)
        entries.append(LibraryMenuItem::entry(kSleepPrefix + QString::number(minutes),
            trf(QStringLiteral("Через {n} мин"), {{QStringLiteral("n"), QString::number(minutes)}})));
    // The off entry is offered only while a timer runs.
    if (sleeping())
        entries.append(LibraryMenuItem::entry(kSleepOff, ::tr(QStringLiteral("Выключить таймер"))));
    return entries;
}

void NowPlayingModel::moreMenu(QQuickItem *context)
{
    menuTask(context, moreEntries());
}

void NowPlayingModel::sleepMenu(QQuickItem *context)
{
    menuTask(context, sleepEntries());
}

// The model and the item are held by QPointer because either may be destroyed while the menu waits
// for an answer.
QCoro::Task<> NowPlayingModel::menuTask(QQuickItem *context, QVariantList entries)
{
    if (entries.isEmpty())
        co_return;
    QPointer<NowPlayingModel> self(this);
    QPointer<QQuickItem> ctx(context);
    QPointer<Answer> answer = surface().menu(context, entries, {});
    // Kept so close() can resolve a menu that is still open.
    m_menu = answer;
    if (!answer)
        co_return;
    // An answer that is already done is read at once; waiting for finished would wait for a signal
    // that was already sent.
    const QVariant chosen = answer->done() ? answer->value() : co_await qCoro(answer.data(), &Answer::finished);
    // self is checked first, since m_closed belongs to an object that may be gone.
    if (!self || m_closed)
        co_return;
    // The chosen value is mapped back to an entry id, and an empty id runs nothing.
    const QString entry = VideoMenu::idOf(entries, chosen.toString());
    if (!entry.isEmpty())
        trigger(ctx, entry);
}

void NowPlayingModel::trigger(QQuickItem *context, const QString &entry)
{
    const Video *v = currentVideo();
    if (entry == kOpenExternal) {
        if (const std::optional<Link> link = v ? v->uri() : std::nullopt)
            surface().openUrl(LinkParser::urlAt(*link, int(std::max(0.0, m_controller->time()))).url());
    } else if (entry == kCopyLink) {
        if (!v)
            return;
        // The plain stored URL without a timecode, unlike momentLink.
        surface().setClipboardText(v->url);
        surface().notice(context, ::tr(QStringLiteral("Ссылка скопирована")), QStringLiteral("link"));
    } else if (entry == kSleepOff) {
        setSleep(0);
    } else if (entry.startsWith(kSleepPrefix)) {
        setSleep(entry.mid(kSleepPrefix.size()).toInt(), context);
    }
}

void NowPlayingModel::close()
{
    // Runs once, so the destructor's call after an explicit close does nothing.
    if (m_closed)
        return;
    m_closed = true;
    m_sleepTimer.stop();
    if (m_sleepAt.isValid()) {
        m_sleepAt = {};
        Q_EMIT sleepChanged();
    }
    // A menu of the screen left open would act on a screen that is gone.
    if (m_menu && !m_menu->done())
        m_menu->resolve();
    endSession();
}

// --- the desktop's media controls

void NowPlayingModel::attachSession()
{
    // m_publishing keeps the session from being connected twice, and a closed screen never takes
    // it over.
    if (!m_services || m_closed || m_publishing)
        return;
    MediaSession *session = m_services->mediaSession();
    m_publishing = true;
    connect(session, &MediaSession::playRequested, m_controller, &PlayerController::play);
    connect(session, &MediaSession::pauseRequested, m_controller, &PlayerController::pause);
    connect(session, &MediaSession::toggleRequested, m_controller, &PlayerController::toggle);
    connect(session, &MediaSession::nextRequested, this, [this] { go(1); });
    connect(session, &MediaSession::previousRequested, this, [this] { go(-1); });
    // A stop from the desktop asks the screen to close.
    connect(session, &MediaSession::stopRequested, this, &NowPlayingModel::closeRequested);
    // The offset is rounded half away from zero, so 2.5 becomes 3.
    connect(session, &MediaSession::seekRequested, this,
        [this](double offset) { m_controller->seekBy(int(std::lround(offset))); });
}

void NowPlayingModel::endSession()
{
    if (!m_publishing)
        return;
    // Cleared first, so the flag resets even when the services are already gone.
    m_publishing = false;
    MediaSession *session = m_services ? m_services->mediaSession() : nullptr;
    if (!session)
        return;
    disconnect(session, nullptr, this, nullptr);
    disconnect(session, nullptr, m_controller, nullptr);
    session->end();
}

void NowPlayingModel::publish()
{
    if (!m_publishing)
        return;
    MediaSession *session = m_services->mediaSession();
    const Video *v = currentVideo();
    // With nothing current the session is ended but m_publishing stays set, so the next current
    // video is published again.
    if (!v) {
        session->end();
        return;
    }
    session->publish(v->id, v->displayTitle(), v->author, v->thumbnailUrl.value_or(QString()), v->duration.value_or(0),
        m_canPlay, canGoPrevious(), canGoNext());
    session->setPlaying(m_controller->playing());
    session->setPosition(m_controller->time());
}

// --- rows

int NowPlayingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

QVariant NowPlayingModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const QString &id = m_order.at(index.row());
    // These two roles need no library lookup, so they answer even for a video the library no
    // longer knows.
    if (role == VideoIdRole)
        return id;
    if (role == CurrentRole)
        return index.row() == m_index;
    const Video *v = video(id);
    if (!v)
        return {};
    switch (role) {
    case TitleRole: return v->displayTitle();
    case ThumbnailRole: return v->thumbnailUrl.value_or(QString());
    case LetterboxedRole:
        return VideoListModel::isLetterboxed(v->thumbnailUrl.value_or(QString()), v->aspectRatio, v->url);
    case MetadataStateRole: return metadataStateName(v->metadataState);
    case SourceIconRole: return Sources::icon(v->source);
    default: return {};
    }
}

QHash<int, QByteArray> NowPlayingModel::roleNames() const
{
    return {
        {VideoIdRole, "videoId"},
        {TitleRole, "title"},
        {ThumbnailRole, "thumbnail"},
        {LetterboxedRole, "letterboxed"},
        {MetadataStateRole, "metadataState"},
        {SourceIconRole, "sourceIcon"},
        {CurrentRole, "current"},
    };
}
