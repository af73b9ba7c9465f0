#pragma once

#include "app/SmartFilter.h"
#include "data/Library.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>
#include <vector>

class Nav;
class Video;

// The videos a collection shows, one row per video, with what its card or row draws: those that
// pass the navigation's filter (smart collection, category, folder), newest first. Follows the
// library at the grain of its notifications (rows inserted, removed, changed; a changed video
// that now passes the filter or no longer does comes or goes) and the navigation state
// (selection, the open pane) for the rows concerned; it resets only for a new filter or a large
// scattered import.
class VideoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY inputChanged)
    Q_PROPERTY(Nav *nav READ nav WRITE setNav NOTIFY inputChanged)
    // Whether the navigation's filter (smart collection, category, folder) applies; a list of
    // search results shows matches from the whole library.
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
    };
    Q_ENUM(Roles)

    explicit VideoListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    [[nodiscard]] Nav *nav() const { return m_nav; }
    void setNav(Nav *nav);

    [[nodiscard]] bool navFilter() const { return m_navFilter; }
    void setNavFilter(bool on);
    // A further test every listed video passes (none: every video passes). A narrowing matcher
    // lets through no video the one before it refused, so only rows that no longer pass go and
    // the rest stay where they are; any other matcher lists anew.
    using Matcher = std::function<bool(const Video &)>;
    void setMatcher(Matcher matcher, bool narrowing);

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // The ids of the rows, in row order; built on each call.
    Q_INVOKABLE [[nodiscard]] QStringList ids() const;
    [[nodiscard]] QString idAt(int row) const;
    // The row of a listed video, or -1.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QString &videoId) const;

    // A tap on a card or row: toggles it in the selection while selecting, otherwise opens it with
    // this whole list as the pages beside it.
    Q_INVOKABLE void open(int row);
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
    void navFilterChanged();
    void countChanged();

private:
    struct Filter
    {
        SmartFilter smart = SmartFilter::all;
        std::optional<QString> category;
        std::optional<QString> folderId;
        bool operator==(const Filter &) const = default;
    };

    struct Row
    {
        const Video *video;
        // Kept beside the record: a removal is told after the record is gone.
        QString id;
    };

    void connectLibrary();
    void rebuild();
    void insertVideos(const QStringList &ids);
    void removeVideos(const QStringList &ids);
    void changeVideos(const QStringList &ids, VideoFields fields);
    void filterChanged();
    [[nodiscard]] bool passes(const Video &video) const;
    void insertRow(const Row &row);
    void removeRow(int row);
    void paneChanged();
    void selectionChanged();
    void selectingChanged();
    void languageChanged();
    void emitRows(const std::vector<int> &rows, const QList<int> &roles);
    [[nodiscard]] QVariant value(const Video &video, int role) const;
    // Where a video goes among the rows: after every row that comes before it or ties with it.
    [[nodiscard]] size_t placeOf(const Video &video) const;
    [[nodiscard]] int findRow(const Video &video) const;
    [[nodiscard]] static bool before(const Video &a, const Video &b);

    QPointer<Library> m_library;
    QPointer<Nav> m_nav;
    std::vector<Row> m_rows;
    Filter m_filter;
    bool m_navFilter = true;
    Matcher m_matcher;
    // When the recent filter counts its days from (the moment the filter was set).
    DateTime m_now;
    QString m_paneId;
    QStringList m_selected;
    bool m_selecting = false;
    QList<QMetaObject::Connection> m_libraryConnections;
    QList<QMetaObject::Connection> m_navConnections;
};
