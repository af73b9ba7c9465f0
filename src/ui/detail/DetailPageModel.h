#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

class AppServices;
class Video;
enum class VideoField : quint32;

// One page of the detail screen: what it shows of a video, kept as the library tells changes of
// that video, and the edits made on the page (note, tags, folders), which go through the library.
// The note is written a moment after the last keystroke, and at once when the page goes away or
// shows another video, so nothing typed is lost.
class DetailPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    // The ids of the queue the page belongs to, for the music queue.
    Q_PROPERTY(QStringList queue READ queue WRITE setQueue NOTIFY queueChanged)

    // output
    Q_PROPERTY(bool exists READ exists NOTIFY videoChanged)
    // The fields the page shows, by name (see fields()); replaced together when any changed.
    Q_PROPERTY(QVariantMap video READ video NOTIFY videoChanged)
    // The library's folders in their order: id, name, icon, count, selected.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY foldersChanged)
    // The note as typed (ahead of the library while a write waits), and its timecodes.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(QVariantList noteTimecodes READ noteTimecodes NOTIFY noteChanged)
    // Where the user stopped watching, in whole seconds (-1: nothing kept), and the pill that plays
    // on from there: "Продолжить с 1:10".
    Q_PROPERTY(int resumeAt READ resumeAt NOTIFY resumeChanged)
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY resumeChanged)

public:
    explicit DetailPageModel(QObject *parent = nullptr);
    ~DetailPageModel() override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QString videoId() const { return m_videoId; }
    void setVideoId(const QString &id);
    [[nodiscard]] QStringList queue() const { return m_queue; }
    void setQueue(const QStringList &queue);
    [[nodiscard]] bool exists() const { return !m_video.isEmpty(); }
    [[nodiscard]] QVariantMap video() const { return m_video; }
    [[nodiscard]] QVariantList folders() const { return m_folders; }
    [[nodiscard]] QString note() const { return m_note; }
    [[nodiscard]] QVariantList noteTimecodes() const { return m_noteTimecodes; }
    [[nodiscard]] int resumeAt() const { return m_resumeAt; }
    [[nodiscard]] QString resumeText() const { return m_resumeText; }

    // The note field's text; written to the library a moment later.
    Q_INVOKABLE void editNote(const QString &text);
    // Writes a note that waits for its write now.
    Q_INVOKABLE void saveNote();
    // The answer to "Новый тег": every word of it becomes a tag.
    Q_INVOKABLE void addTags(const QString &answer);
    Q_INVOKABLE void removeTag(const QString &tag);
    Q_INVOKABLE void toggleFolder(const QString &folderId);
    // A new folder with the video in it; an empty name changes nothing.
    Q_INVOKABLE void createFolder(const QString &name);
    // The video starts playing in the program: it counts as watched and as opened now.
    Q_INVOKABLE void markPlayed();
    // The music of the queue, in its order, or this video alone when the queue holds none.
    [[nodiscard]] Q_INVOKABLE QStringList musicQueue() const;

    // The words of an answer: separated by commas, white space or runs of both.
    [[nodiscard]] static QStringList splitTags(const QString &answer);
    // The list without the first occurrence of the tag.
    [[nodiscard]] static QStringList withoutFirst(QStringList tags, const QString &tag);
    // The suggestions the video does not carry yet, in their order.
    [[nodiscard]] static QStringList suggestionsLeft(const QStringList &suggested, const QStringList &tags);
    // A description long enough to be folded: over 260 characters or over 4 line breaks.
    [[nodiscard]] static bool isLongText(const QString &text);
    // Timecodes of the text as {text, seconds}, at most `limit` of them (none: all).
    [[nodiscard]] static QVariantList timecodesOf(const QString &text, int limit = -1);
    // What the page shows of a video.
    [[nodiscard]] static QVariantMap fields(const Video &video);

Q_SIGNALS:
    void servicesChanged();
    void videoIdChanged();
    void queueChanged();
    void videoChanged();
    void foldersChanged();
    void noteChanged();
    void resumeChanged();

private:
    void attach();
    void refresh();
    void refreshFolders();
    void refreshResume();
    void setNoteText(const QString &text);
    [[nodiscard]] const Video *record() const;

    QPointer<AppServices> m_services;
    QString m_videoId;
    QStringList m_queue;
    QVariantMap m_video;
    QVariantList m_folders;
    QString m_note;
    QVariantList m_noteTimecodes;
    int m_resumeAt = -1;
    QString m_resumeText;
    // The id whose note waits for its write (the page may have moved on to another video).
    QString m_pendingNoteId;
    QTimer m_noteTimer;
};
