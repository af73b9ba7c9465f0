/*
 * Drives one add sheet, from handed or typed text to a saved video. A handed text is loaded at
 * once, while typing in the link field restarts a debounce first; either way the fetched metadata
 * feeds the preview properties and a keyword-based category suggestion. A generation counter ties
 * each fetch to the link it was started for, so a fetch that finishes after the link was cleared,
 * after a newer load, or after close is dropped. Text with two or more distinct links switches the
 * model into list mode, and the owned BulkAddModel then holds the rows and does the saving. save
 * adds the link with the chosen folders, note, favourite and category, or merges folders and note
 * into a duplicate, and finish closes the model before it announces.
 */
#include "add/AddSheetModel.h"

#include "app/AppServices.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "services/metadata/MetadataService.h"
#include "services/sorting/KeywordClassifier.h"
#include "theme/KavrelIcons.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// A leftover text of this many UTF-16 units or more is not offered as a note, and noteCandidate
// returns empty instead.
constexpr int kNoteLimit = 400;
// The classifier's confidence must exceed this, not merely reach it. At exactly 0.25 nothing is
// suggested.
constexpr double kSureEnough = 0.25;
// The card's height cap, and for portrait ratios the base of its width cap in previewSize.
constexpr double kCardLimit = 280;

const QString kClipboardIcon = QStringLiteral("doc_on_clipboard");

// The record the preview draws: what a new video made of this link and metadata would hold.
Video previewRecord(const Link &link, const std::optional<Metadata> &metadata, bool loading)
{
    // Without metadata the init keeps only its metadata state, so the record shows what the link
    // alone gives.
    VideoInit init;
    if (metadata) {
        init.title = metadata->title;
        init.author = metadata->author;
        init.summary = metadata->description;
        // Only a positive, finite ratio is taken. NaN, infinite or non-positive values leave the
        // init's ratio unset.
        if (metadata->aspectRatio && std::isfinite(*metadata->aspectRatio) && *metadata->aspectRatio > 0)
            init.aspectRatio = metadata->aspectRatio;
        init.duration = metadata->duration;
    }
    init.metadataState = loading ? MetadataState::loading : MetadataState::ready;
    // A fetched thumbnail wins. Only without one is a thumbnail derived from the link itself
    // tried.
    std::optional<QString> thumbnail = metadata ? metadata->thumbnailUrl : std::nullopt;
    if (!thumbnail)
        thumbnail = LinkParser::youTubeThumbnail(link);
    return Video(link.toString(), thumbnail, std::move(init));
}

} // namespace

AddSheetModel::AddSheetModel(QObject *parent) : QObject(parent), m_bulk(new BulkAddModel(this))
{
    // Both a change in the bulk list's checked rows and a change of link can change canSave, so
    // both re-emit it.
    connect(m_bulk, &BulkAddModel::checkedChanged, this, &AddSheetModel::canSaveChanged);
    connect(this, &AddSheetModel::linkChanged, this, &AddSheetModel::canSaveChanged);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(450ms);
    // The timer fires once, 450 ms after its last start. It loads whatever link is current then,
    // not the one that started it.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_link)
            load(*m_link);
    });
}

AddSheetModel::~AddSheetModel() = default;

void AddSheetModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // Handlers made for the previous services are dropped first, so a swap never leaves two sets
    // of them updating this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    m_bulk->setServices(services);
    if (services) {
        Library *library = services->library();
        // Runs when folders change or the library resets. Besides re-checking the matching video,
        // it drops selected folder ids the library no longer knows, so save never files into a
        // deleted folder.
        const auto refresh = [this] {
            refreshExisting();
            // A folder deleted meanwhile leaves the selection.
            Library *library = m_services ? m_services->library() : nullptr;
            if (library)
                m_selected.removeIf([library](const QString &id) { return !library->folder(id); });
            Q_EMIT foldersChanged();
        };
        // Inserts, removals and link edits can change which library video matches the current
        // link. Folder edits and count changes only alter the folder list.
        m_connections << connect(library, &Library::videosInserted, this, &AddSheetModel::refreshExisting)
                      << connect(library, &Library::videosRemoved, this, &AddSheetModel::refreshExisting)
                      << connect(library, &Library::videosChanged, this,
                             [this](const QStringList &, VideoFields fields) {
                                 if (fields & VideoField::link)
                                     refreshExisting();
                                 if (fields & VideoField::folders)
                                     Q_EMIT foldersChanged();
                             })
                      << connect(library, &Library::foldersChanged, this, refresh)
                      << connect(library, &Library::libraryReset, this, refresh)
                      << connect(
                             services->counts(), &LibraryCounts::countsChanged, this, &AddSheetModel::foldersChanged);
    }
    // These also run when services became null, so existingId goes back to empty and the folder
    // list empties.
    Q_EMIT servicesChanged();
    refreshExisting();
    Q_EMIT foldersChanged();
}

void AddSheetModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

void AddSheetModel::setFavorite(bool favorite)
{
    if (m_favorite == favorite)
        return;
    m_favorite = favorite;
    Q_EMIT favoriteChanged();
}

void AddSheetModel::setLinkText(const QString &text)
{
    if (m_linkText == text)
        return;
    m_linkText = text;
    Q_EMIT linkTextChanged();
}

void AddSheetModel::setLink(std::optional<Link> link)
{
    if (m_link == link)
        return;
    m_link = std::move(link);
    Q_EMIT linkChanged();
    Q_EMIT previewChanged();
    // existingId depends on the link, so it is recomputed after every real change of it.
    refreshExisting();
}

void AddSheetModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT previewChanged();
}

void AddSheetModel::setSuggested(std::optional<QString> key)
{
    if (m_suggested == key)
        return;
    m_suggested = std::move(key);
    Q_EMIT categoryChanged();
}

void AddSheetModel::refreshExisting()
{
    // With no link or no services the id becomes empty. The signal fires only when the id actually
    // changed.
    QString id;
    if (m_link && m_services) {
        if (const Video *video = m_services->library()->matching(*m_link))
            id = video->id;
    }
    if (id == m_existingId)
        return;
    m_existingId = id;
    Q_EMIT existingChanged();
}

// Preview

QString AddSheetModel::previewTitle() const
{
    return m_link ? previewRecord(*m_link, m_metadata, m_loading).displayTitle() : QString();
}

QString AddSheetModel::previewByline() const
{
    if (!m_link)
        return {};
    // For an author "A" the byline reads "A · " followed by the source's display name. With an
    // empty author only the source's name remains.
    const Video record = previewRecord(*m_link, m_metadata, m_loading);
    QStringList parts;
    if (!record.author.isEmpty())
        parts << record.author;
    parts << Sources::displayName(record.source);
    return parts.join(QStringLiteral(" · "));
}

QString AddSheetModel::previewDescription() const
{
    return m_metadata ? m_metadata->description : QString();
}

QString AddSheetModel::previewThumbnail() const
{
    return m_link ? previewRecord(*m_link, m_metadata, m_loading).thumbnailUrl.value_or(QString()) : QString();
}

QString AddSheetModel::previewState() const
{
    // Reflects only the loading flag, so a finished fetch reports ready even when it brought back
    // empty metadata.
    return metadataStateName(m_loading ? MetadataState::loading : MetadataState::ready);
}

QString AddSheetModel::sourceIcon() const
{
    return m_link ? Sources::icon(Sources::detect(*m_link)) : QString();
}

double AddSheetModel::previewAspect() const
{
    // Without a link 16/9 is used. A portrait 0.5625 is raised to 0.75, and a wide 2.39 is cut to
    // 16/9.
    const double ratio = m_link ? previewRecord(*m_link, m_metadata, m_loading).aspectRatio : 16.0 / 9.0;
    return std::clamp(ratio, 0.75, 16.0 / 9.0);
}

QString AddSheetModel::existingId() const
{
    return m_existingId;
}

QSizeF AddSheetModel::previewSize(double available, double aspect)
{
    // A non-positive or NaN aspect falls back to 16/9 before clamping. Example: available 400,
    // aspect 0.75 gives width min(400, 280 × 0.75) = 210 and height 280. Available 600, aspect
    // 16/9 gives height 337.5, which is over 280, so the height becomes 280 and the width 280 ×
    // 16/9 ≈ 497.8.
    const double ratio = std::clamp(aspect > 0 ? aspect : 16.0 / 9.0, 0.75, 16.0 / 9.0);
    double width = std::max(0.0, available);
    if (ratio < 1)
        width = std::min(width, kCardLimit * ratio);
    double height = width / ratio;
    if (height > kCardLimit) {
        height = kCardLimit;
        width = height * ratio;
    }
    return {width, height};
}

// Category

QString AddSheetModel::categoryKey() const
{
    // The user's choice overrides the classifier's suggestion, even when it arrives later.
    return m_chosen ? *m_chosen : m_suggested.value_or(QString());
}

QString AddSheetModel::categoryTitle() const
{
    // When CategoryInfo knows no entry for the key, including the empty key, a fallback title and
    // the sparkles icon are shown.
    if (const auto info = CategoryInfo::of(categoryKey()))
        return info->title();
    return ::tr(QStringLiteral("Kavrel решит сам"));
}

QString AddSheetModel::categoryIcon() const
{
    if (const auto info = CategoryInfo::of(categoryKey()))
        return info->icon();
    return QStringLiteral("sparkles");
}

void AddSheetModel::chooseCategory(const QString &key)
{
    // "" takes the choice back: the sorter classifies the video.
    std::optional<QString> chosen = key.isEmpty() ? std::nullopt : std::optional(key);
    // Choosing the current key again changes nothing, so a second tap does not take the choice
    // back. Only "" does.
    if (m_chosen == chosen)
        return;
    m_chosen = std::move(chosen);
    Q_EMIT categoryChanged();
}

std::optional<QString> AddSheetModel::suggestion(const KeywordVerdict &verdict)
{
    if (verdict.confidence > kSureEnough)
        return ItemCategories::name(verdict.category);
    return std::nullopt;
}

// Folders

QVariantList AddSheetModel::folders() const
{
    // count comes from LibraryCounts and selected mirrors m_selected. That is why both count
    // changes and selection changes emit foldersChanged.
    QVariantList list;
    if (!m_services)
        return list;
    const LibraryCounts *counts = m_services->counts();
    for (const auto &folder : m_services->library()->folders()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), folder->id},
            {QStringLiteral("name"), folder->name},
            {QStringLiteral("icon"), KavrelIcons::symbol(folder->symbol)},
            {QStringLiteral("count"), counts->folder(folder->id)},
            {QStringLiteral("selected"), m_selected.contains(folder->id)},
        });
    }
    return list;
}

QString AddSheetModel::folderHint() const
{
    // Only a single selection gets a hint. A selected id whose folder is gone gives the hint with
    // an empty name.
    if (m_selected.size() != 1)
        return {};
    const Folder *folder = m_services ? m_services->library()->folder(m_selected.first()) : nullptr;
    return ::trf(QStringLiteral("В папку «{name}»"), {{QStringLiteral("name"), folder ? folder->name : QString()}});
}

void AddSheetModel::toggleFolder(const QString &folderId)
{
    // removeOne reports whether the id was selected, so one call either deselects it or adds it at
    // the end.
    if (!m_selected.removeOne(folderId))
        m_selected.append(folderId);
    Q_EMIT foldersChanged();
}

void AddSheetModel::createFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !m_services)
        return;
    // The new folder is selected at once. The contains check keeps its id from entering the
    // selection twice.
    const Folder *folder = m_services->library()->createFolder(trimmed);
    if (!m_selected.contains(folder->id))
        m_selected.append(folder->id);
    Q_EMIT foldersChanged();
}

// Text

QString AddSheetModel::noteCandidate(const QString &text, const QString &linkText)
{
    // The exact link text is removed first, then any other http(s) link. Example: "Look at
    // this\n<link>  great one" with linkText "<link>" leaves "Look at this\n   great one". This
    // splits into "Look at this" and "great one" and joins back with one line break.
    static const QRegularExpression anyLink(QStringLiteral("https?://\\S+"));
    QString rest = text;
    if (!linkText.isEmpty())
        rest.remove(linkText);
    rest.remove(anyLink);
    // What the links leave is gaps: each line's spaces run together into one, and lines left
    // empty go.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QStringList lines = rest.split(lineBreaks, Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    rest = lines.join(u'\n');
    // A remainder that still mentions "youtu" is refused, as is a long one. The caller then leaves
    // the note untouched.
    if (rest.size() >= kNoteLimit || rest.contains(u"youtu"))
        return {};
    return rest;
}

void AddSheetModel::open(const QString &text)
{
    // A blank text falls back to the clipboard quietly, without notices when the clipboard holds
    // no link.
    if (!text.trimmed().isEmpty())
        setText(text);
    else
        pasteFromClipboard(true);
}

void AddSheetModel::setText(const QString &text)
{
    // extract deduplicates by canonical key, so a text repeating one link twice stays on the
    // one-link path.
    BulkAddModel::Found found = BulkAddModel::extract(text);
    if (found.links.size() >= 2) {
        // The one-link preview would show only the first of them: what it may have started
        // stops here.
        changed(QString(), true);
        // The bulk rows take over here. linkText and the one-link preview are already cleared.
        m_bulk->setLinks(found);
        if (!m_listMode) {
            m_listMode = true;
            Q_EMIT listModeChanged();
            Q_EMIT canSaveChanged();
        }
        return;
    }
    // A single link puts the link's own string into the field, not the raw text. Without a link
    // the field gets the trimmed text.
    const std::optional<Link> link = LinkParser::firstUrl(text);
    const QString field = link ? link->toString() : text.trimmed();
    setLinkText(field);
    if (link) {
        const QString rest = noteCandidate(text, field);
        // A note the user already has is never overwritten by the words around a link.
        if (!rest.isEmpty() && m_note.isEmpty())
            setNote(rest);
    }
    changed(field, true);
}

void AddSheetModel::changed(const QString &text, bool immediate)
{
    setLinkText(text);
    // With no link the preview, its link and the suggestion are cleared. With a link the old
    // preview stays visible until the new fetch replaces it.
    std::optional<Link> link = LinkParser::firstUrl(text);
    if (!link) {
        // Anything a running fetch brings back now belongs to no link.
        ++m_generation;
        setLoading(false);
        m_metadataLink.reset();
        if (m_metadata) {
            m_metadata.reset();
            Q_EMIT previewChanged();
        }
        setSuggested(std::nullopt);
    }
    setLink(link);
    // Every call stops the timer, so continued typing keeps postponing the fetch. After close
    // nothing is loaded.
    m_debounce.stop();
    if (!link || m_closed)
        return;
    if (immediate)
        load(*link);
    else
        m_debounce.start();
}

QCoro::Task<> AddSheetModel::load(Link link)
{
    // Each load claims a new generation. After the await it applies its result only if the model
    // still exists, is open, and no later load or cleared link has bumped the generation. Without
    // a metadata service an empty Metadata is applied at once.
    const QPointer<AddSheetModel> self(this);
    const int generation = ++m_generation;
    setLoading(true);
    MetadataService *service = m_services ? m_services->metadata() : nullptr;
    Metadata metadata;
    if (service)
        metadata = co_await service->fetch(link);
    if (!self || self->m_closed || self->m_generation != generation)
        co_return;
    // The classifier also sees host plus path, so words in the link can suggest a category when
    // title and description are empty.
    const KeywordVerdict verdict
        = KeywordClassifier::classify(metadata.author, link.host() + link.path(), metadata.description, metadata.title);
    self->m_metadata = std::move(metadata);
    self->m_metadataLink = std::move(link);
    self->m_loading = false;
    Q_EMIT self->previewChanged();
    // The suggestion is updated even while the user has chosen a category. categoryKey still
    // prefers the choice.
    self->setSuggested(suggestion(verdict));
}

void AddSheetModel::pasteFromClipboard(bool quiet)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        if (!quiet)
            Q_EMIT notice(::tr(QStringLiteral("Нет доступа к буферу — вставьте ссылку вручную")), kClipboardIcon);
    } else {
        const QString text = clipboard->text(QClipboard::Clipboard);
        if (LinkParser::firstUrl(text))
            setText(text);
        else if (!quiet)
            Q_EMIT notice(::tr(QStringLiteral("В буфере нет ссылки")), kClipboardIcon);
    }
    // Whatever the clipboard held, the link field asks for focus while the sheet has no link, is
    // not a list and is open. One case is a quiet open with an empty clipboard.
    if (!m_link && !m_listMode && !m_closed)
        Q_EMIT focusLinkField();
}

// Saving

void AddSheetModel::copyPreview(Video &video, const Metadata &m)
{
    // Title, author, summary, duration and publication date are overwritten even when empty.
    // Thumbnail and aspect ratio are overwritten only when present and valid.
    video.title = m.title;
    video.author = m.author;
    video.authorUrl = m.authorUrl;
    video.summary = m.description;
    if (m.thumbnailUrl)
        video.thumbnailUrl = m.thumbnailUrl;
    if (m.aspectRatio && std::isfinite(*m.aspectRatio) && *m.aspectRatio > 0)
        video.aspectRatio = *m.aspectRatio;
    video.duration = m.duration;
    video.publishedAt = m.publishedAt;
    // A resolved URL replaces the stored url, canonical key and source, so the video follows where
    // the fetch ended up.
    if (m.resolvedUrl) {
        video.url = m.resolvedUrl->toString();
        video.canonicalKey = LinkParser::canonicalKey(*m.resolvedUrl);
        video.source = Sources::detect(*m.resolvedUrl);
    }
    video.metadataState = MetadataState::ready;
    // The video is marked ready with one fetch attempt counted.
    video.fetchAttempts = 1;
}

void AddSheetModel::save()
{
    if (m_listMode) {
        saveList();
        return;
    }
    if (!m_link || !m_services || m_closed)
        return;
    Library *library = m_services->library();
    AddOptions options;
    // The note is trimmed, so a whitespace-only note saves as empty.
    options.note = m_note.trimmed();
    options.folderIds = m_selected;
    options.favorite = m_favorite;
    options.category = m_chosen;

    // The new video is told to the listeners once, complete: the sorter then finds its metadata
    // ready and only classifies it.
    Library::Batch batch(*library);
    const AddResult result = library->add(*m_link, options);
    if (result.outcome == AddOutcome::duplicate && result.video) {
        const QString note = options.note;
        // A duplicate only gets the selected folders it lacks, and the note only when its own is
        // blank. Favourite and category are not applied to it.
        library->edit(result.video->id, VideoField::folders | VideoField::note, [&](Video &video) {
            for (const QString &id : std::as_const(m_selected)) {
                if (!video.folderIds.contains(id))
                    video.folderIds.append(id);
            }
            if (!note.isEmpty() && video.note.trimmed().isEmpty())
                video.note = note;
        });
        finish(::tr(QStringLiteral("Уже в Kavrel — обновили папки и заметку")), QStringLiteral("check_mark"));
        return;
    }
    // A preview still showing the link the field held before is another video's: the sorter
    // fetches this one's own.
    if (result.outcome == AddOutcome::added && result.video && m_metadata && m_metadataLink == m_link
        && (!m_metadata->title.isEmpty() || m_metadata->thumbnailUrl)) {
        // Metadata with neither a title nor a thumbnail is not copied, and the sorter fetches the
        // video's own.
        const Metadata m = *m_metadata;
        library->edit(result.video->id, VideoField::all, [&m](Video &video) { copyPreview(video, m); });
    }
    finish(::tr(QStringLiteral("Сохранено в Kavrel")), QStringLiteral("check_mark"));
}

void AddSheetModel::saveList()
{
    // Nothing is saved while no row is checked, matching canSave.
    if (!m_services || m_closed || m_bulk->checkedCount() == 0)
        return;
    AddOptions options;
    options.folderIds = m_selected;
    options.favorite = m_favorite;
    options.category = m_chosen;
    const BulkAddModel::Saved saved = m_bulk->save(options);
    // The count announced is added plus updated. Rows for which add returned no video are in
    // neither.
    finish(::trf(QStringLiteral("Сохранено в Kavrel: {n}"),
               {{QStringLiteral("n"), QString::number(saved.added + saved.updated)}}),
        QStringLiteral("check_mark"));
}

void AddSheetModel::finish(const QString &text, const QString &icon)
{
    // close runs first, so the handlers of notice and finished already find the model closed, and
    // later edits, fetches and saves do nothing.
    close();
    // Told while the sheet is still there to show it from.
    Q_EMIT notice(text, icon);
    Q_EMIT finished();
}

void AddSheetModel::close()
{
    // Only flags and stops. Link, preview and selection are kept, and running loads finish their
    // wait but then discard the result.
    m_closed = true;
    m_debounce.stop();
    m_bulk->close();
}
