/*
 * Backs the detail page for one video. It turns the library record into a property map, a folder
 * list with counts, a resume text and the note, and writes the page's edits back to the library.
 * Each value is rebuilt in full by refresh, refreshFolders or refreshResume and emitted only when
 * it differs from the stored one, so repeated signals cause no redraws. The note is edited locally
 * and written after a pause: m_pendingNoteId names the video that is owed a write. saveNote runs
 * before the shown id, the services or the object go away, so text always lands on the video it
 * was typed for.
 */
#include "detail/DetailPageModel.h"

#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/LinkParser.h"
#include "library/AgeClock.h"
#include "library/VideoListModel.h"
#include "theme/KavrelIcons.h"

#include <QRegularExpression>

namespace {

// Long enough after the last keystroke that a word typed in one go is one write.
constexpr auto kNoteDelay = std::chrono::milliseconds(500);
// A summary counts as long past 260 characters or past 4 line breaks; for example, 200 characters
// with 5 breaks is long.
constexpr int kLongTextChars = 260;
constexpr int kLongTextBreaks = 4;
// At most 12 timecodes are listed from a summary.
constexpr int kSummaryTimecodes = 12;

} // namespace

DetailPageModel::DetailPageModel(QObject *parent) : QObject(parent)
{
    // The timer is single-shot and restarted on each edit, so only a pause of the full delay leads
    // to a write.
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(kNoteDelay);
    connect(&m_noteTimer, &QTimer::timeout, this, &DetailPageModel::saveNote);
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        refresh();
        refreshFolders();
    });
    // The age in the byline moves on with the clock the cards read too (a change only when the
    // words change).
    connect(&AgeClock::instance(), &AgeClock::ticked, this, &DetailPageModel::refresh);
}

DetailPageModel::~DetailPageModel()
{
    // A last edit typed less than the delay before destruction is still written, as long as the
    // services still exist.
    saveNote();
}

void DetailPageModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    // The pending note is written through the old services before they are replaced.
    saveNote();
    if (m_services) {
        // Disconnecting everything from these senders to this object also removes the lambda
        // connections made in attach.
        disconnect(m_services->library(), nullptr, this, nullptr);
        disconnect(m_services->counts(), nullptr, this, nullptr);
        disconnect(m_services->positions(), nullptr, this, nullptr);
    }
    m_services = services;
    attach();
    Q_EMIT servicesChanged();
    refresh();
    refreshFolders();
}

void DetailPageModel::attach()
{
    if (!m_services)
        return;
    Library *library = m_services->library();
    // Any field change of the shown video rebuilds the page; the folder list is rebuilt only when
    // folders were among the changed fields.
    connect(library, &Library::videosChanged, this, [this](const QStringList &ids, VideoFields fields) {
        if (!ids.contains(m_videoId))
            return;
        refresh();
        if (fields & VideoField::folders)
            refreshFolders();
    });
    // Removal or insertion of the shown id changes whether record finds it, which empties or fills
    // the page.
    connect(library, &Library::videosRemoved, this, [this](const QStringList &ids) {
        if (ids.contains(m_videoId))
            refresh();
    });
    connect(library, &Library::videosInserted, this, [this](const QStringList &ids) {
        if (ids.contains(m_videoId))
            refresh();
    });
    connect(library, &Library::libraryReset, this, [this] {
        refresh();
        refreshFolders();
    });
    connect(library, &Library::foldersChanged, this, &DetailPageModel::refreshFolders);
    // Each folder entry carries a count, so count changes rebuild the list.
    connect(m_services->counts(), &LibraryCounts::countsChanged, this, &DetailPageModel::refreshFolders);
    connect(m_services->positions(), &PlaybackPositions::changed, this, [this](const QString &id) {
        if (id == m_videoId)
            refreshResume();
    });
}

void DetailPageModel::setVideoId(const QString &id)
{
    if (id == m_videoId)
        return;
    // The note typed for the video shown before is its own.
    saveNote();
    m_videoId = id;
    Q_EMIT videoIdChanged();
    refresh();
    refreshFolders();
}

void DetailPageModel::setQueue(const QStringList &queue)
{
    if (queue == m_queue)
        return;
    m_queue = queue;
    Q_EMIT queueChanged();
}

const Video *DetailPageModel::record() const
{
    // This is null with no services, an empty id, or an id the library does not hold. Callers use
    // it as their guard and do not keep the pointer.
    return m_services && !m_videoId.isEmpty() ? m_services->library()->byId(m_videoId) : nullptr;
}

void DetailPageModel::refreshResume()
{
    // A resume point exists only for a video the library holds; -1 stands for none.
    const auto at = m_services && record() ? m_services->positions()->position(m_videoId) : std::nullopt;
    const int seconds = at.value_or(-1);
    const QString text
        = at ? ::trf(QStringLiteral("Продолжить с {t}"), {{QStringLiteral("t"), Fmt::duration(*at)}}) : QString();
    // Both values are compared, so a language change that alters only the text still emits.
    if (seconds == m_resumeAt && text == m_resumeText)
        return;
    m_resumeAt = seconds;
    m_resumeText = text;
    Q_EMIT resumeChanged();
}

void DetailPageModel::refresh()
{
    refreshResume();
    const Video *video = record();
    QVariantMap fields = video ? DetailPageModel::fields(*video) : QVariantMap();
    // The map holds the byline's relative age, so an AgeClock tick emits only when those words
    // actually change.
    if (fields != m_video) {
        m_video = std::move(fields);
        Q_EMIT videoChanged();
    }
    // A note written elsewhere shows unless one typed here still waits for its write.
    if (m_pendingNoteId.isEmpty())
        setNoteText(video ? video->note : QString());
}

void DetailPageModel::refreshFolders()
{
    QVariantList folders;
    const Video *video = record();
    if (m_services && video) {
        const LibraryCounts *counts = m_services->counts();
        for (const auto &folder : m_services->library()->folders()) {
            // There is one entry per library folder, in library order, selected when the video is
            // filed in it. Without a video the list is empty.
            folders.append(QVariantMap{
                {QStringLiteral("id"), folder->id},
                {QStringLiteral("name"), folder->name},
                {QStringLiteral("icon"), KavrelIcons::symbol(folder->symbol)},
                {QStringLiteral("count"), counts->folder(folder->id)},
                {QStringLiteral("selected"), video->folderIds.contains(folder->id)},
            });
        }
    }
    if (folders != m_folders) {
        m_folders = std::move(folders);
        Q_EMIT foldersChanged();
    }
}

void DetailPageModel::setNoteText(const QString &text)
{
    if (text == m_note)
        return;
    m_note = text;
    // The note's timecodes are recomputed together with its text.
    m_noteTimecodes = timecodesOf(text);
    Q_EMIT noteChanged();
}

void DetailPageModel::editNote(const QString &text)
{
    if (m_videoId.isEmpty())
        return;
    // Text still owed to another video is written there first, so the new text does not overwrite
    // it.
    if (!m_pendingNoteId.isEmpty() && m_pendingNoteId != m_videoId)
        saveNote();
    setNoteText(text);
    m_pendingNoteId = m_videoId;
    m_noteTimer.start();
}

void DetailPageModel::saveNote()
{
    m_noteTimer.stop();
    // The pending id is cleared before the write. If the write leads to a refresh, that refresh
    // then takes the stored note, which equals m_note.
    const QString id = std::exchange(m_pendingNoteId, QString());
    if (!id.isEmpty() && m_services)
        m_services->library()->setNote(id, m_note);
}

void DetailPageModel::addTags(const QString &answer)
{
    const Video *video = record();
    const QStringList words = splitTags(answer);
    if (!video || words.isEmpty())
        return;
    // New words are appended after the existing tags, and this method does not drop words that are
    // already present.
    m_services->library()->setTags(m_videoId, video->tags + words);
}

void DetailPageModel::removeTag(const QString &tag)
{
    // Only the first matching tag goes.
    if (const Video *video = record())
        m_services->library()->setTags(m_videoId, withoutFirst(video->tags, tag));
}

void DetailPageModel::toggleFolder(const QString &folderId)
{
    if (record())
        m_services->library()->toggleFolder(m_videoId, folderId);
}

void DetailPageModel::markPlayed()
{
    if (!record())
        return;
    m_services->library()->edit(m_videoId, VideoField::marks, [](Video &video) {
        video.isWatched = true;
        video.lastOpenedAt = nowUtc();
    });
}

void DetailPageModel::createFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !record())
        return;
    Library *library = m_services->library();
    const Folder *folder = library->createFolder(trimmed);
    // A folder that was just made does not hold the video, so toggling files the video into it.
    library->toggleFolder(m_videoId, folder->id);
}

QStringList DetailPageModel::musicQueue() const
{
    QStringList music;
    if (!m_services)
        return music;
    const Library *library = m_services->library();
    for (const QString &id : m_queue) {
        const Video *video = library->byId(id);
        // The queue is filtered to music in queue order. For example, [a video, b music] gives
        // [b].
        if (video && video->isMusic())
            music.append(id);
    }
    // With no music in the queue, the shown video plays alone, even if it is not music.
    if (music.isEmpty() && record())
        music.append(m_videoId);
    return music;
}

QStringList DetailPageModel::splitTags(const QString &answer)
{
    // Runs of commas and whitespace split the answer, so "rock, jazz  live" gives three tags and
    // leading or trailing separators give no empty ones.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return answer.split(separators, Qt::SkipEmptyParts);
}

QStringList DetailPageModel::withoutFirst(QStringList tags, const QString &tag)
{
    tags.removeOne(tag);
    return tags;
}

QStringList DetailPageModel::suggestionsLeft(const QStringList &suggested, const QStringList &tags)
{
    QStringList left;
    // Suggestions keep their order and leave out any tag already set.
    for (const QString &tag : suggested)
        if (!tags.contains(tag))
            left.append(tag);
    return left;
}

bool DetailPageModel::isLongText(const QString &text)
{
    return text.size() > kLongTextChars || text.count(u'\n') > kLongTextBreaks;
}

QVariantList DetailPageModel::timecodesOf(const QString &text, int limit)
{
    QVariantList list;
    for (const Timecode &timecode : LinkParser::timecodes(text)) {
        // A negative limit lists every timecode.
        if (limit >= 0 && list.size() >= limit)
            break;
        list.append(
            QVariantMap{{QStringLiteral("text"), timecode.text}, {QStringLiteral("seconds"), timecode.seconds}});
    }
    return list;
}

QVariantMap DetailPageModel::fields(const Video &video)
{
    const QString sourceName = Sources::displayName(video.source);
    QStringList byline;
    if (!video.author.isEmpty())
        byline.append(video.author);
    // The byline is the author when there is one, then the relative age and the source name,
    // joined with " · ".
    byline.append(Fmt::relative(video.createdAt, AgeClock::instance().now()));
    byline.append(sourceName);
    const QString summary = video.summary.trimmed();
    const QString thumbnail = video.thumbnailUrl.value_or(QString());
    const std::optional<QString> category = video.categoryTitle();
    // Missing values become fallbacks rather than absent keys: a translated label for no category,
    // and empty strings for no duration, no publish day or no thumbnail.
    return {
        {QStringLiteral("id"), video.id},
        {QStringLiteral("title"), video.displayTitle()},
        {QStringLiteral("author"), video.author},
        {QStringLiteral("byline"), byline.join(QStringLiteral(" · "))},
        {QStringLiteral("sourceName"), sourceName},
        {QStringLiteral("sourceIcon"), Sources::icon(video.source)},
        {QStringLiteral("aiSummary"), video.aiSummary.trimmed()},
        {QStringLiteral("categoryTitle"), category.value_or(::tr(QStringLiteral("Без категории")))},
        {QStringLiteral("categoryIcon"), video.categoryIcon()},
        {QStringLiteral("music"), video.isMusic()},
        {QStringLiteral("aspectRatio"), video.aspectRatio},
        {QStringLiteral("durationText"), Fmt::duration(video.duration)},
        {QStringLiteral("longDuration"), video.duration ? Fmt::longDuration(*video.duration) : QString()},
        {QStringLiteral("favorite"), video.isFavorite},
        {QStringLiteral("watched"), video.isWatched},
        {QStringLiteral("url"), video.url},
        {QStringLiteral("thumbnail"), thumbnail},
        {QStringLiteral("letterboxed"), VideoListModel::isLetterboxed(thumbnail, video.aspectRatio, video.url)},
        {QStringLiteral("metadataState"), metadataStateName(video.metadataState)},
        {QStringLiteral("added"), Fmt::day(video.createdAt)},
        {QStringLiteral("published"), video.publishedAt ? Fmt::day(*video.publishedAt) : QString()},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("summaryLong"), isLongText(summary)},
        {QStringLiteral("summaryTimecodes"), timecodesOf(summary, kSummaryTimecodes)},
        {QStringLiteral("tags"), video.tags},
        {QStringLiteral("suggestedTags"), suggestionsLeft(video.suggestedTags, video.tags)},
    };
}
