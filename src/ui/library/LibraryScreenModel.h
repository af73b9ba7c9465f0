#pragma once

#include "library/VideoListModel.h"
#include "app/AppServices.h"
#include "files/Imports.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

// The library screen's header and body: its title and summary, which body it shows, the source
// filter that lives only in this screen, and the "more" and filter menus with what their entries
// do. Follows the library's counts, the settings and the navigation.
class LibraryScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The screen's list; the source filter is set on it.
    Q_PROPERTY(VideoListModel *videos READ videos WRITE setVideos NOTIFY videosChanged)
    // Where "Импорт из файла" goes.
    Q_PROPERTY(Imports *imports READ imports WRITE setImports NOTIFY importsChanged)

    // output
    // The folder's name under a folder filter, else the product's name.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // About the whole library: how many items, and how long they last from a minute on.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    // The library holds at least one video (whatever the filters): the category bar shows.
    Q_PROPERTY(bool hasVideos READ hasVideos NOTIFY hasVideosChanged)
    // "none" while the library is not read yet, "empty" for a library without videos, "list" when
    // the list has rows, "nothing" when the filters leave none.
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    // A Source value name, or "" for every source.
    Q_PROPERTY(QString sourceFilter READ sourceFilter NOTIFY sourceFilterChanged)

public:
    explicit LibraryScreenModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] VideoListModel *videos() const { return m_videos; }
    void setVideos(VideoListModel *videos);
    [[nodiscard]] Imports *imports() const { return m_imports; }
    void setImports(Imports *imports);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] bool hasVideos() const { return m_hasVideos; }
    [[nodiscard]] QString body() const { return m_body; }
    [[nodiscard]] QString sourceFilter() const;

    // The entries of the "more" and filter menus, as the glass menu draws them.
    Q_INVOKABLE [[nodiscard]] QVariantList moreMenu() const;
    Q_INVOKABLE [[nodiscard]] QVariantList filterMenu() const;
    // Runs the menu entry with this id.
    Q_INVOKABLE void trigger(const QString &id);
    // "Показать всё" of the empty list: every source, every video.
    Q_INVOKABLE void showAll();

Q_SIGNALS:
    void servicesChanged();
    void videosChanged();
    void importsChanged();
    void titleChanged();
    void summaryChanged();
    void hasVideosChanged();
    void bodyChanged();
    void sourceFilterChanged();
    // "Порядок категорий": the arrangement sheet is to open.
    void arrangeRequested();
    // "Настройки": the settings screen is to open.
    void settingsRequested();

private:
    void connectServices();
    void updateTitle();
    void updateSummary();
    void updateBody();

    QPointer<AppServices> m_services;
    QPointer<VideoListModel> m_videos;
    QPointer<Imports> m_imports;
    QString m_title;
    QString m_summary;
    bool m_hasVideos = false;
    QString m_body = QStringLiteral("none");
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_videoConnections;
};
