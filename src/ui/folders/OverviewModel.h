#pragma once

#include "folders/CollectionRef.h"
#include "folders/OverviewList.h"
#include "data/Library.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQml/qqml.h>

class AppServices;

// What the folders overview shows: the summary under its title, the rows of the smart
// collections, the music and the user's folders, and one tile per category (hidden ones
// included, pinned ones first), each with its count and its first three videos.
//
// The library can hold tens of thousands of videos and tells every small change, so the model
// does not count on each notification: a change that concerns the overview marks it stale, and
// it is counted again once, on the next turn of the event loop, and only while it is shown
// (`active`); one that comes back into view is brought up to date at once. Changes that cannot
// alter it (a title fetched, a note written) are let pass, as are new pictures of videos it does
// not show.
class OverviewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

    // output
    // Folders and the videos in at least one of them: "2 папки · 14 видео".
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY hasFoldersChanged)
    Q_PROPERTY(OverviewList *rows READ rows CONSTANT)
    Q_PROPERTY(OverviewList *tiles READ tiles CONSTANT)

public:
    explicit OverviewModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] bool hasFolders() const { return m_hasFolders; }
    [[nodiscard]] OverviewList *rows() const { return m_rows; }
    [[nodiscard]] OverviewList *tiles() const { return m_tiles; }

    // Until collections have pages of their own, a collection opens as the library filtered to
    // it: a smart collection by its filter, the music by the category "sound", a folder by its id,
    // a category by its key.
    Q_INVOKABLE void showInLibrary(const CollectionRef &ref) const;

    // Counts everything again now (the views are told only what differs).
    void refresh();

    // Made from QML, it counts once all its inputs are set: a page made hidden counts nothing.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void activeChanged();
    void summaryChanged();
    void hasFoldersChanged();

private:
    void stale();
    void changed(const QStringList &ids, VideoFields fields);
    void refreshIfStale();

    QPointer<AppServices> m_services;
    bool m_active = true;
    bool m_complete = true;
    bool m_stale = true;
    bool m_scheduled = false;
    QString m_summary;
    bool m_hasFolders = false;
    OverviewList *m_rows;
    OverviewList *m_tiles;
    // The videos the mosaics show: a new picture of one of them is worth counting again for.
    QSet<QString> m_shownIds;
    QList<QMetaObject::Connection> m_connections;
};
