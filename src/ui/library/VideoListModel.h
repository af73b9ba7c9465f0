#pragma once

#include "library/CardShapeSource.h"
#include "library/VideoSort.h"
#include "data/Library.h"
#include "data/PlaybackPositions.h"
#include "data/SmartCollection.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>
#include <vector>

class Nav;
class Video;

// The videos a collection shows, one row per video, with what its card or row draws: those that
// pass the navigation's filter (smart collection, category, folder), a source filter and a
// matcher a screen may add, in one of the four orders. Follows the library at the grain of its
// notifications (rows inserted, removed, changed; a changed video that now passes the filters or
// no longer does comes or goes, one whose sort key changed moves to its place) and the navigation
// state (selection, the open pane) for the rows concerned; it resets only for a new filter or a
// large scattered import, and tells a new order as a new layout of the same rows.
class VideoListModel : public QAbstractListModel, public CardShapeSource
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY inputChanged)
    Q_PROPERTY(Nav *nav READ nav WRITE setNav NOTIFY inputChanged)
    // Where the user stopped watching: each row's progress, and the list of "Продолжить просмотр".
    Q_PROPERTY(PlaybackPositions *positions READ positions WRITE setPositions NOTIFY inputChanged)
    // The order, by LibrarySort value name: "newest" (the default), "oldest", "title", "duration".
    Q_PROPERTY(QString sort READ sortName WRITE setSortName NOTIFY sortChanged)
    // A Source value name to list only that platform's videos; "" for every source.
    Q_PROPERTY(QString source READ sourceName WRITE setSourceName NOTIFY sourceChanged)
    // Whether the navigation's smart, category and folder filter applies (a search lists the
    // whole library).
    Q_PROPERTY(bool navFilter READ navFilter WRITE setNavFilter NOTIFY navFilterChanged)

    // output
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        VideoIdRole = Qt::UserRole + 1,
        TitleRole,
        TitleEmptyRole,
        AuthorRole,
        DateTextRole,
        SourceIconRole,
        SourceNameRole,
        ThumbnailRole,
        DurationTextRole,
        FavoriteRole,
        WatchedRole,
        MetadataStateRole,
        HasNoteRole,
        AspectRole,
        MusicRole,
        LetterboxedRole,
        SummaryRole,
        SelectedRole,
        SelectingRole,
        CurrentRole,
        // The title as a card writes it: an unwatched video's after a dot (see VideoTitle.qml).
        MarkedTitleRole,
        // How far in the kept position is, 0 to 1; 0 when the video was not started or was finished.
        ProgressRole,
    };
    Q_ENUM(Roles)

    explicit VideoListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int aspectRoleId() const override { return AspectRole; }
    [[nodiscard]] double rowAspect(int row) const override;

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    [[nodiscard]] Nav *nav() const { return m_nav; }
    void setNav(Nav *nav);
    [[nodiscard]] PlaybackPositions *positions() const { return m_positions; }
    void setPositions(PlaybackPositions *positions);
    // Lists the most recently watched first, whatever the sort (a page of kept positions).
    void setRecentPlayFirst(bool on);

    [[nodiscard]] LibrarySort sort() const { return m_sort; }
    void setSort(LibrarySort sort);
    [[nodiscard]] QString sortName() const { return Prefs::name(m_sort); }
    void setSortName(const QString &name);
    [[nodiscard]] std::optional<Source> source() const { return m_source; }
    void setSource(std::optional<Source> source);
    [[nodiscard]] QString sourceName() const;
    void setSourceName(const QString &name);
    [[nodiscard]] bool navFilter() const { return m_navFilter; }
    void setNavFilter(bool on);
    // One more condition a video must meet to be listed; an empty function lists every video.
    // A narrowing matcher passes only videos the last one passed (a longer search text), so the
    // rows that fail it go and nothing is looked at again; otherwise the list is built anew.
    void setMatcher(std::function<bool(const Video &)> matcher, bool narrowing);
    // A matcher given with every video it passes, in any order (the library's order is quickest),
    // as a search index finds them: the list asks no other video, and tells what differs from
    // what it listed as rows removed and rows inserted, starting over only when they are
    // scattered over many places.
    void setMatches(std::function<bool(const Video &)> matcher, const std::vector<const Video *> &passing);

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // The ids of the rows, in row order; built on each call.
    Q_INVOKABLE [[nodiscard]] QStringList ids() const;
    Q_INVOKABLE [[nodiscard]] QString idAt(int row) const;
    // The record a row shows; valid until the library tells its removal.
    [[nodiscard]] const Video *videoAt(int row) const;
    // The row of a listed video, or -1.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QString &videoId) const;

    // A tap on a card or row: toggles it in the selection while selecting, otherwise opens it with
    // this whole list as the pages beside it.
    Q_INVOKABLE void open(int row);
    // While selecting, every listed video joins the selection (Ctrl+A).
    Q_INVOKABLE void selectAll();
    // What Delete on the card of `row` deletes: while selecting, the selected videos (the card's
    // own when none is); otherwise the card's video.
    Q_INVOKABLE [[nodiscard]] QStringList deleteTargets(int row) const;
    // Escape in the collection: ends the selection, or else closes the pane. False when there was
    // neither.
    Q_INVOKABLE bool dismiss();
    // Whether the card of this video should play its arrival now. True once per run for the video
    // just added with selection, within 30 seconds of its adding; the answer is remembered by the
    // library, so a rebuilt card or another view never pops it again.
    Q_INVOKABLE bool claimArrival(const QString &videoId);
    // What a card shows of the video with this id, by role name; empty when it is not listed.
    Q_INVOKABLE [[nodiscard]] QVariantMap get(const QString &videoId) const;

    // Whether a thumbnail link is one of YouTube's 4:3 pictures with black bars around a 16:9
    // frame, which cards crop away. Portrait shorts are not letterboxed.
    [[nodiscard]] static bool isLetterboxed(const QString &thumbnailLink, double aspectRatio, const QString &url);
    // The roles whose values come from the given fields of a video.
    [[nodiscard]] static QList<int> rolesFor(VideoFields fields);

Q_SIGNALS:
    void inputChanged();
    void sortChanged();
    void sourceChanged();
    void navFilterChanged();
    void countChanged();

private:
    struct Filter
    {
        SmartCollection smart = SmartCollection::all;
        std::optional<QString> category;
        std::optional<QString> folderId;
        bool operator==(const Filter &) const = default;
    };

    struct Row
    {
        const Video *video;
        // Kept beside the record: a removal is told after the record is gone.
        QString id;
        // What the row was placed by; a change of the record moves the row before this is renewed.
        VideoSort::Key key;
        // The card's aspect, beside the row so a grid placing every card reads no scattered records.
        double aspect = 16.0 / 9.0;
    };

    void connectLibrary();
    void rebuild();
    // After a library reset: as rebuild, but a new list whose head is the rows shown (the first
    // records of the start-up read, then the whole library) is told as the rest inserted after
    // them, so the cards already placed stay as they are.
    void rebuildAfterReset();
    // Every video the filter passes, in the order; notes the time the filter is measured from.
    [[nodiscard]] std::vector<Row> rowsNow();
    void insertVideos(const QStringList &ids);
    void removeVideos(const QStringList &ids);
    void changeVideos(const QStringList &ids, VideoFields fields);
    void filterChanged();
    [[nodiscard]] bool passes(const Video &video) const;
    // The navigation's and the source filter, without the matcher.
    [[nodiscard]] bool passesFilters(const Video &video) const;
    [[nodiscard]] Row rowFor(const Video &video, const QString &id) const;
    void insertRow(const Row &row);
    void removeRow(int row);
    // Moves a listed row whose key changed to its place; its row number afterwards.
    int placeAgain(int row, VideoSort::Key key);
    // Takes out the rows that fail the filters, keeping the rest where they are.
    void removeFailing();
    void sortRows(std::vector<Row> &rows) const;
    // Sorts anything with a `key` the quickest way the order allows.
    template<typename T>
    void sortKeyed(std::vector<T> &items) const;
    // The rows in the order anew, told as a new layout.
    void resort();
    void paneChanged();
    void selectionChanged();
    void selectingChanged();
    void languageChanged();
    void emitRows(const std::vector<int> &rows, const QList<int> &roles);
    [[nodiscard]] QVariant value(const Video &video, int role) const;
    // Where a key goes among the rows: after every row that comes before it or ties with it.
    [[nodiscard]] size_t placeOf(const VideoSort::Key &key) const;
    [[nodiscard]] int findRow(const Video &video) const;
    [[nodiscard]] bool before(const VideoSort::Key &a, const VideoSort::Key &b) const
    {
        return VideoSort::before(a, b, order());
    }
    // Ordered by when each position was kept, rather than by the sort.
    [[nodiscard]] bool byPosition() const;
    [[nodiscard]] LibrarySort order() const { return byPosition() ? LibrarySort::newest : m_sort; }
    [[nodiscard]] VideoSort::Key keyOf(const Video &video) const;
    void positionChanged(const QString &id);

    QPointer<Library> m_library;
    QPointer<Nav> m_nav;
    QPointer<PlaybackPositions> m_positions;
    bool m_recentPlayFirst = false;
    std::vector<Row> m_rows;
    Filter m_filter;
    LibrarySort m_sort = LibrarySort::newest;
    std::optional<Source> m_source;
    bool m_navFilter = true;
    std::function<bool(const Video &)> m_matcher;
    // When the recent filter counts its days from (the moment the filter was set).
    DateTime m_now;
    QString m_paneId;
    QStringList m_selected;
    bool m_selecting = false;
    QList<QMetaObject::Connection> m_libraryConnections;
    QList<QMetaObject::Connection> m_navConnections;
};
