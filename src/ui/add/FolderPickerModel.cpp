/*
 * Lists every library folder with a check that is on when all the given videos are in it, and
 * writes taps back to the library. refresh rebuilds the full list with build, and apply merges it
 * into the shown rows by folder id, so views see removes, inserts and in-place changes instead of
 * a reset. A tap does not change the rows directly: editAll edits the library under one Batch, and
 * the library's signals then lead back to refresh.
 */
#include "add/FolderPickerModel.h"

#include "app/AppServices.h"
#include "theme/KavrelIcons.h"

#include <QSet>

FolderPickerModel::FolderPickerModel(QObject *parent) : QAbstractListModel(parent) { }

void FolderPickerModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        Library *library = services->library();
        // Removed or inserted videos can change which of the given ids resolve, and with them the
        // checks. Folder edits on videos outside the list are ignored below.
        m_connections << connect(library, &Library::foldersChanged, this, &FolderPickerModel::refresh)
                      << connect(library, &Library::libraryReset, this, &FolderPickerModel::refresh)
                      << connect(library, &Library::videosRemoved, this, &FolderPickerModel::refresh)
                      << connect(library, &Library::videosInserted, this, &FolderPickerModel::refresh)
                      << connect(library, &Library::videosChanged, this,
                             [this](const QStringList &ids, VideoFields fields) {
                                 if (!(fields & VideoField::folders))
                                     return;
                                 for (const QString &id : ids) {
                                     if (m_videoIds.contains(id)) {
                                         refresh();
                                         return;
                                     }
                                 }
                             });
    }
    Q_EMIT servicesChanged();
    refresh();
}

// The comparison takes order into account, so the same ids in another order still rebuild the
// rows.
void FolderPickerModel::setVideoIds(const QStringList &ids)
{
    if (m_videoIds == ids)
        return;
    m_videoIds = ids;
    Q_EMIT videoIdsChanged();
    refresh();
}

QList<FolderPickerModel::Row> FolderPickerModel::build() const
{
    QList<Row> rows;
    if (!m_services)
        return rows;
    const Library *library = m_services->library();
    QList<const Video *> videos;
    // Ids the library no longer holds are skipped rather than counted as missing from every
    // folder.
    for (const QString &id : m_videoIds) {
        if (const Video *video = library->byId(id))
            videos << video;
    }
    for (const auto &folder : library->folders()) {
        // std::all_of is true on an empty range, so without the isEmpty test every folder would
        // show checked when no given video exists.
        const bool all = !videos.isEmpty() && std::all_of(videos.cbegin(), videos.cend(), [&](const Video *video) {
            return video->folderIds.contains(folder->id);
        });
        rows.append({folder->id, folder->name, KavrelIcons::symbol(folder->symbol), all});
    }
    return rows;
}

void FolderPickerModel::refresh()
{
    apply(build());
}

void FolderPickerModel::apply(QList<Row> rows)
{
    // Folders that went away leave their rows; new ones come in at their places; what stayed
    // is updated in place. Only a changed order redraws the whole list.
    QSet<QString> wanted;
    for (const Row &row : std::as_const(rows))
        wanted.insert(row.id);
    // Removal runs from the end so that the indices still to be visited stay valid.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].id))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    QSet<QString> have;
    for (const Row &row : std::as_const(m_rows))
        have.insert(row.id);
    for (int i = 0; i < rows.size(); ++i) {
        if (have.contains(rows[i].id))
            continue;
        // The position is clamped to the current size. For example, shown [A, C] and wanted [A, B,
        // C]: B is missing at i=1, at=min(1,2)=1, which gives [A, B, C].
        const int at = int(std::min<qsizetype>(i, m_rows.size()));
        beginInsertRows({}, at, at);
        m_rows.insert(at, rows[i]);
        endInsertRows();
    }
    // After the removals and inserts, both lists hold the same ids. If only their order differs,
    // for example after the folders were reordered, the model is reset.
    bool sameOrder = m_rows.size() == rows.size();
    for (int i = 0; sameOrder && i < rows.size(); ++i)
        sameOrder = m_rows[i].id == rows[i].id;
    if (!sameOrder) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // Name, icon or check changes are sent per row.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        Q_EMIT dataChanged(index(i), index(i));
    }
}

void FolderPickerModel::editAll(const QString &folderId, bool add)
{
    // Callers check m_services first. Each edit is tagged VideoField::folders, which is the field
    // the videosChanged handler in setServices listens for.
    Library *library = m_services->library();
    const Library::Batch batch(*library);
    for (const QString &id : std::as_const(m_videoIds)) {
        library->edit(id, VideoField::folders, [&](Video &video) {
            // removeAll takes out repeated entries too, and the contains test keeps an add from
            // filing a video twice.
            if (!add)
                video.folderIds.removeAll(folderId);
            else if (!video.folderIds.contains(folderId))
                video.folderIds.append(folderId);
        });
    }
}

void FolderPickerModel::toggle(int row)
{
    if (!m_services || row < 0 || row >= m_rows.size())
        return;
    const Row &r = m_rows[row];
    // A checked row means every video has the folder, so the tap removes it. An unchecked row
    // (some or none) adds it to those that lack it.
    editAll(r.id, !r.checked);
}

void FolderPickerModel::createFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!m_services || trimmed.isEmpty())
        return;
    Library *library = m_services->library();
    // Creating the folder and filing the videos happen under one batch, and editAll's own batch
    // runs inside it.
    const Library::Batch batch(*library);
    const Folder *folder = library->createFolder(trimmed);
    editAll(folder->id, true);
}

int FolderPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FolderPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case IdRole: return row.id;
    case NameRole: return row.name;
    case IconRole: return row.icon;
    case CheckedRole: return row.checked;
    default: return {};
    }
}

QHash<int, QByteArray> FolderPickerModel::roleNames() const
{
    return {{IdRole, "id"}, {NameRole, "name"}, {IconRole, "icon"}, {CheckedRole, "checked"}};
}
