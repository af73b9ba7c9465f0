#pragma once

#include "app/SmartFilter.h"
#include "core/DateTime.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>
#include <optional>
#include <vector>

class Library;
class Nav;
class Video;

// The videos a collection shows, one row per video, with what its card or row draws. Follows the
// library (content) and the navigation state (the filter of smart collection, category and
// folder; selection; the open pane) as they change.
class VideoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY inputChanged)
    Q_PROPERTY(Nav *nav READ nav WRITE setNav NOTIFY inputChanged)

    // output
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList ids READ ids NOTIFY countChanged)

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

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QStringList ids() const;
    [[nodiscard]] Video *video(int row) const;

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

Q_SIGNALS:
    void inputChanged();
    void countChanged();

private:
    struct Filter
    {
        SmartFilter smart = SmartFilter::all;
        std::optional<QString> category;
        std::optional<QString> folderId;
        bool operator==(const Filter &) const = default;
    };

    void rebuild();
    void navChanged();
    [[nodiscard]] bool passesFilter(const Video &video, DateTime now) const;

    QPointer<Library> m_library;
    QPointer<Nav> m_nav;
    std::vector<Video *> m_rows;
    QStringList m_ids;
    Filter m_filter;
    QMetaObject::Connection m_libraryConnection;
    QMetaObject::Connection m_navConnection;
};
