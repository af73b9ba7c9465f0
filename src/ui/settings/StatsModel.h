#pragma once

#include "settings/StatsBarList.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class AppServices;

// What the statistics sheet shows: the figures LibraryStats counts, as properties and two lists.
//
// The library tells every small change and the sheet follows it while it is open, so the figures
// are not counted on each notification: a change that can alter them marks them stale, and they
// are counted once, on the next turn of the event loop. A count is one walk over the videos; the
// category counts are kept up to date by the services already.
class StatsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    // output
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    // Added within the last seven whole days.
    Q_PROPERTY(int week READ week NOTIFY weekChanged)
    Q_PROPERTY(int watched READ watched NOTIFY watchedChanged)
    // The watched share as a rounded percentage: "42%"; "0%" for an empty library.
    Q_PROPERTY(QString watchedShare READ watchedShare NOTIFY watchedShareChanged)
    // Per source, the most videos first.
    Q_PROPERTY(StatsBarList *sources READ sources CONSTANT)
    // The largest categories, the most videos first.
    Q_PROPERTY(StatsBarList *categories READ categories CONSTANT)

public:
    explicit StatsModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] int week() const { return m_week; }
    [[nodiscard]] int watched() const { return m_watched; }
    [[nodiscard]] QString watchedShare() const { return m_watchedShare; }
    [[nodiscard]] StatsBarList *sources() const { return m_sources; }
    [[nodiscard]] StatsBarList *categories() const { return m_categories; }

    // Counts everything again now (the views are told only what differs).
    void refresh();

Q_SIGNALS:
    void servicesChanged();
    void totalChanged();
    void weekChanged();
    void watchedChanged();
    void watchedShareChanged();

private:
    void stale();
    void refreshIfStale();

    QPointer<AppServices> m_services;
    bool m_stale = false;
    int m_total = 0;
    int m_week = 0;
    int m_watched = 0;
    QString m_watchedShare = QStringLiteral("0%");
    StatsBarList *m_sources;
    StatsBarList *m_categories;
    QList<QMetaObject::Connection> m_connections;
};
