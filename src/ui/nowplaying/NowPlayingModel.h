#pragma once

#include "nowplaying/PlayOrder.h"
#include "player/PlaybackKeeper.h"
#include "player/PlayerController.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <array>
#include <chrono>
#include <functional>
#include <qcorotask.h>

class ActionSurface;
class Answer;
class AppServices;
class Video;

// The now-playing screen's music queue: the order it plays in (rows, ids only), the video playing,
// shuffle, repeat and the sleep timer, and the player's controller, which it owns. Videos deleted
// from the library leave the order; when the one playing goes, the next one plays, and when none
// is left the screen is asked to close. While it lives it is what the desktop's media controls
// show and command.
class NowPlayingModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)

    // output
    Q_PROPERTY(PlayerController *controller READ controller CONSTANT)
    // The ids the screen was opened with, in their order, and the one it started from.
    Q_PROPERTY(QStringList queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(QString startId READ startId NOTIFY queueChanged)
    // Whether the screen was opened shuffled.
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY queueChanged)
    Q_PROPERTY(QStringList order READ order NOTIFY orderChanged)
    Q_PROPERTY(int count READ count NOTIFY orderChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool shuffled READ shuffled NOTIFY shuffledChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentIdChanged)
    // The playing video's fields the screen shows (title, byline, thumbnail, openTitle, …).
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    // The playing video has an embedded player.
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY indexChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY indexChanged)
    // "{i} из {n}".
    Q_PROPERTY(QString positionText READ positionText NOTIFY indexChanged)
    // When the sleep timer stops the music; invalid while none is set.
    Q_PROPERTY(QDateTime sleepAt READ sleepAt NOTIFY sleepChanged)
    Q_PROPERTY(bool sleeping READ sleeping NOTIFY sleepChanged)
    // The sleep pill: "Таймер сна", or "Выключится в H:MM".
    Q_PROPERTY(QString sleepText READ sleepText NOTIFY sleepChanged)

public:
    enum Roles {
        VideoIdRole = Qt::UserRole + 1,
        TitleRole,
        ThumbnailRole,
        LetterboxedRole,
        MetadataStateRole,
        SourceIconRole,
        CurrentRole,
    };
    Q_ENUM(Roles)

    // The durations the sleep menu offers, in minutes.
    static constexpr std::array<int, 4> sleepChoices{15, 30, 45, 60};

    explicit NowPlayingModel(QObject *parent = nullptr);
    ~NowPlayingModel() override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] bool repeat() const { return m_repeat; }
    void setRepeat(bool repeat);
    [[nodiscard]] PlayerController *controller() const { return m_controller; }
    [[nodiscard]] QStringList queue() const { return m_queue; }
    [[nodiscard]] QString startId() const { return m_startId; }
    [[nodiscard]] bool shuffle() const { return m_shuffle; }
    [[nodiscard]] QStringList order() const { return m_order; }
    [[nodiscard]] int count() const { return int(m_order.size()); }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool shuffled() const { return m_shuffled; }
    [[nodiscard]] QString currentId() const { return m_order.value(m_index); }
    [[nodiscard]] QVariantMap current() const { return m_current; }
    [[nodiscard]] bool canPlay() const { return m_canPlay; }
    [[nodiscard]] bool canGoPrevious() const { return m_index >= 1; }
    [[nodiscard]] bool canGoNext() const { return m_index + 1 < m_order.size(); }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QDateTime sleepAt() const { return m_sleepAt; }
    [[nodiscard]] bool sleeping() const { return m_sleepAt.isValid(); }
    [[nodiscard]] QString sleepText() const;

    // Seams for tests; by default the window's overlays and the system's clipboard and browser,
    // the ordinary random source, the local clock, and minutes of a minute.
    void setSurface(ActionSurface *surface) { m_surface = surface; }
    void setRandom(PlayOrder::Random random) { m_random = std::move(random); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setMinute(std::chrono::milliseconds minute) { m_minute = minute; }
    [[nodiscard]] const QTimer &sleepTimer() const { return m_sleepTimer; }

    // Starts playing `queue` from `startId`, shuffled or not; a queue playing before is replaced.
    Q_INVOKABLE void open(const QStringList &queue, const QString &startId, bool shuffle = false);
    // "Перемешать": the video playing goes on playing, first in a fresh shuffle, or at its own place
    // in the queue once shuffle is off.
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat() { setRepeat(!m_repeat); }
    // `delta` steps along the order, when that stays inside it.
    Q_INVOKABLE void go(int delta);
    Q_INVOKABLE void goTo(int position) { go(position - m_index); }
    // The playing video is watched, opened now.
    Q_INVOKABLE void markWatched();
    // A timer that closes the screen after `minutes`, told in a notice; none (0) switches it off.
    Q_INVOKABLE void setSleep(int minutes, QQuickItem *context = nullptr);
    // Writes the current second into the note as a timecode with a dash after it.
    Q_INVOKABLE void markMoment(QQuickItem *context);
    // Copies a link to the playing video at the current second.
    Q_INVOKABLE void momentLink(QQuickItem *context);
    // The header's menu: open at the source, copy the link.
    Q_INVOKABLE void moreMenu(QQuickItem *context);
    // The sleep pill's menu.
    Q_INVOKABLE void sleepMenu(QQuickItem *context);
    // The screen is going: the timer stops, a menu of the screen still open closes unanswered and
    // the desktop's media controls are told that nothing plays. Commands from there on do nothing.
    Q_INVOKABLE void close();

    // The note with a moment `seconds` into the video written at its end.
    [[nodiscard]] static QString noteWithMoment(const QString &note, double seconds);
    // The timecode of a moment: "0:00" before the first whole second.
    [[nodiscard]] static QString momentText(double seconds);
    // The entries of the two menus, as the glass menu draws them.
    [[nodiscard]] QVariantList moreEntries() const;
    [[nodiscard]] QVariantList sleepEntries() const;
    // Runs an entry of either menu by its id.
    void trigger(QQuickItem *context, const QString &entry);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void servicesChanged();
    void repeatChanged();
    void queueChanged();
    void orderChanged();
    void indexChanged();
    void shuffledChanged();
    void currentIdChanged();
    void currentChanged();
    void canPlayChanged();
    void sleepChanged();
    // The sleep timer fired, the desktop asked to stop, or nothing is left to play.
    void closeRequested();

private:
    [[nodiscard]] ActionSurface &surface() const;
    [[nodiscard]] const Video *video(const QString &id) const;
    [[nodiscard]] const Video *currentVideo() const { return video(currentId()); }
    // Order and position replaced; rows and the playing video follow.
    void setArranged(PlayOrder::Arranged arranged);
    void setIndex(qsizetype index);
    void refreshCurrent();
    void onEnded();
    void dropGone(const QStringList &ids);
    void dropMissing();
    void publish();
    void attachSession();
    void endSession();
    QCoro::Task<> menuTask(QQuickItem *context, QVariantList entries);

    PlayerController *m_controller;
    // Keeps where the user stops in the video playing now.
    PlaybackKeeper *m_keeper;
    QPointer<AppServices> m_services;
    ActionSurface *m_surface = nullptr;
    PlayOrder::Random m_random;
    std::function<QDateTime()> m_clock;
    std::chrono::milliseconds m_minute = std::chrono::minutes(1);

    QStringList m_queue;
    QString m_startId;
    bool m_shuffle = false;
    QStringList m_order;
    int m_index = 0;
    bool m_shuffled = false;
    bool m_repeat = false;
    QString m_shownId;
    QVariantMap m_current;
    bool m_canPlay = false;
    QTimer m_sleepTimer;
    QDateTime m_sleepAt;
    bool m_publishing = false;
    bool m_closed = false;
    QPointer<Answer> m_menu;
};
