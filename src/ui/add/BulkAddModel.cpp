/*
 * Holds the rows of a list of links found in one text, fetches a preview for each row and saves
 * the checked ones into the library together. extract deduplicates links by canonical key and caps
 * both the text searched and the number of links. setLinks turns the result into rows, checking
 * each row the library does not hold yet, and starts a few workers that share one cursor over the
 * rows. A generation counter bumped by each setLinks makes workers of an earlier list stop, and
 * close stops all of them from touching rows. save adds the checked rows bottom-up inside one
 * library batch.
 */
#include "add/BulkAddModel.h"

#include "add/AddSheetModel.h"
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "services/metadata/MetadataService.h"

#include <QSet>

BulkAddModel::BulkAddModel(QObject *parent) : QAbstractListModel(parent) { }

BulkAddModel::~BulkAddModel() = default;

BulkAddModel::Found BulkAddModel::extract(const QString &text)
{
    Found found;
    // Only the first kMaxTextLength characters are searched, and cutting the text marks the result
    // capped. Repeats are skipped before the limit check, so once the limit is reached a repeated
    // link does not set capped but a new one does.
    const bool longText = text.size() > kMaxTextLength;
    const QList<Link> links = LinkParser::urls(longText ? text.left(kMaxTextLength) : text);
    found.capped = longText;
    QSet<QString> seen;
    for (const Link &link : links) {
        QString key = LinkParser::canonicalKey(link);
        if (seen.contains(key))
            continue;
        if (found.links.size() == kMaxLinks) {
            found.capped = true;
            break;
        }
        seen.insert(key);
        found.links.append(link);
        found.keys.append(std::move(key));
    }
    return found;
}

void BulkAddModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // Handlers for the previous services are dropped first, so a swap never leaves two sets
    // running.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        Library *library = services->library();
        m_connections << connect(library, &Library::videosInserted, this, &BulkAddModel::refreshExisting)
                      << connect(library, &Library::videosRemoved, this, &BulkAddModel::refreshExisting)
                      << connect(library, &Library::libraryReset, this, &BulkAddModel::refreshExisting)
                      << connect(
                             library, &Library::videosChanged, this, [this](const QStringList &, VideoFields fields) {
                                 if (fields & VideoField::link)
                                     refreshExisting();
                             });
    }
    refreshExisting();
}

void BulkAddModel::setLinks(const Found &found)
{
    // Rows the library already holds start unchecked and new ones start checked. Every row starts
    // loading, and m_next and m_running restart at zero for the new generation.
    beginResetModel();
    ++m_generation;
    m_rows.clear();
    m_rows.reserve(found.links.size());
    const Library *library = m_services ? m_services->library() : nullptr;
    for (qsizetype i = 0; i < found.links.size(); ++i) {
        const Link &link = found.links.at(i);
        const QString &key = found.keys.at(i);
        const bool existing = library && library->withKey(key);
        m_rows.push_back(Row{.link = link,
            .key = key,
            .url = link.toString(),
            .source = Sources::detect(link),
            .metadata = std::nullopt,
            .existing = existing,
            .checked = !existing,
            .loading = true});
    }
    m_capped = found.capped;
    m_next = 0;
    m_running = 0;
    endResetModel();
    Q_EMIT rowsChanged();
    countChecked();
    // Each worker asks for one preview after another; together they keep a few under way.
    for (int i = 0; i < kParallelFetches && !m_closed; ++i)
        fetchNext(m_generation);
}

QCoro::Task<> BulkAddModel::fetchNext(int generation)
{
    const QPointer<BulkAddModel> self(this);
    // A worker claims the next row before awaiting, so no two workers fetch the same row. It
    // repeats until the rows run out, the list is replaced or the model closes. Without a metadata
    // service, rows are marked loaded with no metadata at once.
    while (!m_closed && m_generation == generation && m_next < count()) {
        const int row = m_next++;
        MetadataService *service = m_services ? m_services->metadata() : nullptr;
        std::optional<Metadata> metadata;
        if (service) {
            ++m_running;
            const Link link = m_rows[row].link;
            metadata = co_await service->fetch(link);
            // A replaced list abandons the result without decrementing m_running. setLinks has
            // already reset it to zero.
            if (!self || self->m_generation != generation)
                co_return;
            --m_running;
            // After close the result is dropped, and the row stays loading.
            if (m_closed)
                co_return;
        }
        Row &r = m_rows[row];
        r.metadata = std::move(metadata);
        r.loading = false;
        const QModelIndex at = index(row);
        // Title, loading state and accessible name derive from the metadata, so only those roles
        // are re-announced.
        Q_EMIT dataChanged(at, at, {TitleRole, LoadingRole, AccessibleNameRole});
    }
}

void BulkAddModel::close()
{
    m_closed = true;
}

void BulkAddModel::refreshExisting()
{
    // Only the existing flag follows the library. The checked flag stays as the user left it, so a
    // row that became a library video stays checked and saves as a duplicate.
    const Library *library = m_services ? m_services->library() : nullptr;
    bool any = false;
    for (int i = 0; i < count(); ++i) {
        Row &row = m_rows[i];
        const bool existing = library && library->withKey(row.key);
        if (existing == row.existing)
            continue;
        row.existing = existing;
        any = true;
        const QModelIndex at = index(i);
        Q_EMIT dataChanged(at, at, {ExistingRole, AccessibleNameRole});
    }
    if (any)
        Q_EMIT rowsChanged();
}

void BulkAddModel::countChecked()
{
    // A full recount, used after resets and checkAll. setChecked keeps the count incrementally
    // instead.
    const int checked = int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.checked; }));
    if (checked == m_checked)
        return;
    m_checked = checked;
    Q_EMIT checkedChanged();
}

int BulkAddModel::newCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return !row.existing; }));
}

QString BulkAddModel::heading() const
{
    return ::trf(QStringLiteral("Найдено {links}, новых — {n}"),
        {{QStringLiteral("links"), Fmt::links(count())}, {QStringLiteral("n"), QString::number(newCount())}});
}

QString BulkAddModel::capNote() const
{
    // n is the number of rows shown, which is the number kept after capping.
    if (!m_capped)
        return {};
    return ::trf(QStringLiteral("В тексте больше ссылок — показаны первые {n}"),
        {{QStringLiteral("n"), QString::number(count())}});
}

QString BulkAddModel::saveLabel() const
{
    return ::trf(QStringLiteral("Сохранить {n}"), {{QStringLiteral("n"), QString::number(m_checked)}});
}

void BulkAddModel::toggle(int row)
{
    if (row >= 0 && row < count())
        setChecked(row, !m_rows[row].checked);
}

void BulkAddModel::setChecked(int row, bool checked)
{
    // The early return on an unchanged value keeps the incremental m_checked exact.
    if (row < 0 || row >= count() || m_rows[row].checked == checked)
        return;
    m_rows[row].checked = checked;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {CheckedRole});
    m_checked += checked ? 1 : -1;
    Q_EMIT checkedChanged();
}

void BulkAddModel::checkAll()
{
    // Nothing happens when every row is checked already, including an empty list where both counts
    // are zero.
    if (m_checked == count())
        return;
    for (Row &row : m_rows)
        row.checked = true;
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {CheckedRole});
    countChecked();
}

BulkAddModel::Saved BulkAddModel::save(const AddOptions &shared)
{
    Saved saved;
    if (!m_services || m_closed)
        return saved;
    Library *library = m_services->library();
    AddOptions options = shared;
    // List saves share folders, favourite and category but never a note.
    options.note.clear();
    // Every video added and filed is told to the listeners once, in one change, and the file is
    // written once for all of them.
    Library::Batch batch(*library);
    // Newest first in the library: added from the last row up, the library's top reads in the
    // text's order, and the first link is the one left highlighted.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        // Rows whose add returned no video count as neither added nor updated.
        const Row &row = *it;
        if (!row.checked)
            continue;
        const AddResult result = library->add(row.link, options);
        if (!result.video)
            continue;
        if (result.outcome == AddOutcome::duplicate) {
            // As the one-link sheet does with a video already saved: only the new folders.
            library->edit(result.video->id, VideoField::folders, [&options](Video &video) {
                for (const QString &id : std::as_const(options.folderIds)) {
                    if (!video.folderIds.contains(id))
                        video.folderIds.append(id);
                }
            });
            ++saved.updated;
            continue;
        }
        // The preview is copied only when it has a title or a thumbnail. Otherwise the new video
        // keeps what add gave it.
        if (row.metadata && (!row.metadata->title.isEmpty() || row.metadata->thumbnailUrl)) {
            const Metadata &m = *row.metadata;
            library->edit(
                result.video->id, VideoField::all, [&m](Video &video) { AddSheetModel::copyPreview(video, m); });
        }
        ++saved.added;
    }
    return saved;
}

QString BulkAddModel::title(const Row &row) const
{
    // The order is fetched title, then the library's title for an existing row, then the URL.
    // Titles are trimmed, and a blank one falls through.
    if (row.metadata && !row.metadata->title.trimmed().isEmpty())
        return row.metadata->title.trimmed();
    // A video the library holds is known by the title it has there.
    if (row.existing && m_services) {
        const Video *saved = m_services->library()->withKey(row.key);
        if (saved && !saved->title.trimmed().isEmpty())
            return saved->title.trimmed();
    }
    return row.url;
}

int BulkAddModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant BulkAddModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes answer an empty QVariant.
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case UrlRole: return row.url;
    case TitleRole: return title(row);
    case IconRole: return Sources::icon(row.source);
    case SourceNameRole: return Sources::displayName(row.source);
    case ExistingRole: return row.existing;
    case CheckedRole: return row.checked;
    case LoadingRole: return row.loading;
    case AccessibleNameRole:
        // An existing row's name gets the already-saved marker appended after a comma.
        return row.existing ? title(row) + QStringLiteral(", ") + ::tr(QStringLiteral("Уже в Kavrel")) : title(row);
    default: return {};
    }
}

QHash<int, QByteArray> BulkAddModel::roleNames() const
{
    return {
        {UrlRole, "url"},
        {TitleRole, "title"},
        {IconRole, "icon"},
        {SourceNameRole, "sourceName"},
        {ExistingRole, "existing"},
        {CheckedRole, "checked"},
        {LoadingRole, "loading"},
        {AccessibleNameRole, "accessibleName"},
    };
}
