#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>

class AppServices;

// The ids a detail pager pages through and the position shown. It starts from the video opened and
// the list it was opened from, follows the video asked for from outside (a step away animates, an
// unrelated one starts over) and drops ids the library no longer holds. Rows are ids; a view makes
// pages only for the rows near the one shown, so a queue of the whole library costs little.
class DetailQueue : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    // output
    // The position shown; the view sets it as the user pages.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // The id at `index`, "" when the queue is empty.
    Q_PROPERTY(QString currentId READ currentId NOTIFY indexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList ids READ ids NOTIFY countChanged)

public:
    enum Roles { VideoIdRole = Qt::UserRole + 1 };
    Q_ENUM(Roles)

    // What the view does when a video is asked for from outside.
    enum Step {
        Stay, // already shown, or asked again
        Animate, // one step away: slide to `index`
        Jump, // started over: show `index` at once
    };
    Q_ENUM(Step)

    explicit DetailQueue(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index);
    [[nodiscard]] QString currentId() const;
    [[nodiscard]] int count() const { return int(m_ids.size()); }
    [[nodiscard]] QStringList ids() const { return m_ids; }

    // The queue is the list when it holds the video, else the video followed by the list; the
    // position is the video's.
    Q_INVOKABLE void reset(const QString &videoId, const QStringList &ids);
    // The video asked for from outside (the pane's video changed). The same video, or the one
    // already shown, changes nothing; a neighbour of the shown one is a slide; anything else
    // starts over from `ids`. `index` is where the view goes.
    Q_INVOKABLE Step show(const QString &videoId, const QStringList &ids);
    // The position `delta` steps from the shown one, or -1 outside the queue.
    [[nodiscard]] Q_INVOKABLE int step(int delta) const;
    [[nodiscard]] Q_INVOKABLE QString idAt(int position) const;
    // The side pane shows the video at `index`, keeping this queue (the list's selection follows).
    Q_INVOKABLE void tellPane();
    // Drops the ids `exists` refuses. When any went, the position follows the id that was shown,
    // or goes to the first when it went too. True when anything was dropped.
    bool prune(const std::function<bool(const QString &)> &exists);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void servicesChanged();
    void indexChanged();
    void countChanged();
    // The queue was started over: the view shows `index` without sliding.
    void restarted();
    // Nothing is left to show; the screen closes.
    void emptied();

private:
    void pruneMissing();
    void pruneRemoved(const QStringList &removed);

    QPointer<AppServices> m_services;
    QStringList m_ids;
    int m_index = 0;
    // The video last asked for from outside.
    QString m_videoId;
};
