#pragma once

#include "folders/CollectionRef.h"
#include "library/VideoListModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqml.h>

class AppServices;

// The page of one open collection: its header (title, glyph, the count and length of what it
// holds, whether it is a folder that still exists and whether it holds music), the text of its
// empty state, and its videos in the user's order.
//
// The videos are a VideoListModel limited to the collection, so a change to one video moves,
// brings or takes away that row alone; the header follows the list's rows, the folder list (a
// folder renamed or deleted while its page is open) and the interface language.
class CollectionViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(CollectionRef ref READ ref WRITE setRef NOTIFY refChanged)

    // output
    Q_PROPERTY(VideoListModel *videos READ videos CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    // A folder that exists: its page offers the folder's menu.
    Q_PROPERTY(bool isFolder READ isFolder NOTIFY isFolderChanged)
    // At least one listed video is music: "Слушать" shows.
    Q_PROPERTY(bool hasMusic READ hasMusic NOTIFY hasMusicChanged)
    // "3 видео · 12 мин"; the length only from a minute on.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    // What the empty page says below "Пока пусто".
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    explicit CollectionViewModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] const CollectionRef &ref() const { return m_ref; }
    void setRef(const CollectionRef &ref);

    [[nodiscard]] VideoListModel *videos() const { return m_videos; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString icon() const { return m_icon; }
    [[nodiscard]] bool isFolder() const { return m_isFolder; }
    [[nodiscard]] bool hasMusic() const { return m_hasMusic; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] QString emptyText() const { return m_emptyText; }

    // The music of the page in the page's order: what "Слушать" plays, from the first one.
    Q_INVOKABLE [[nodiscard]] QStringList musicIds() const;

    // Made from QML, the list is built once both inputs are set.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void refChanged();
    void titleChanged();
    void iconChanged();
    void isFolderChanged();
    void hasMusicChanged();
    void summaryChanged();
    void emptyTextChanged();

private:
    void connectServices();
    // Gives the list its library, navigation, order and the collection's condition.
    void configure();
    void updateHeader();
    // The count, the length and whether there is music, from the listed rows.
    void updateContents();

    QPointer<AppServices> m_services;
    CollectionRef m_ref;
    VideoListModel *m_videos;
    bool m_complete = true;
    QString m_title;
    QString m_icon;
    bool m_isFolder = false;
    bool m_hasMusic = false;
    QString m_summary;
    QString m_emptyText;
    QList<QMetaObject::Connection> m_connections;
};
