#pragma once

#include "data/Library.h"
#include "overlays/Answer.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqml.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class ActionSurface;
class AppServices;

// Every command on one saved video or on several, so the cards, the detail screen, the selection
// header and the folder menus offer the same commands with the same words. Each takes the item it
// is called from (its window shows the sheets and notices) and video ids, never records. One per
// QML engine; the shell sets `services` and the sheets' components once.
class VideoActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // Sheet contents, each with `required property Answer answer` at its root. The category
    // picker gets `services` and `current` and answers a category key (a built-in name or
    // "custom:" + name) or nothing; the folder picker gets `services` and `videoIds` and applies
    // the changes itself; the send sheet gets `services` and `videoIds` (none: files only).
    Q_PROPERTY(QQmlComponent *categoryPicker READ categoryPicker WRITE setCategoryPicker NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *sendSheet READ sendSheet WRITE setSendSheet NOTIFY componentsChanged)
    // A delete of this run can still be taken back.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)

public:
    explicit VideoActions(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QQmlComponent *categoryPicker() const { return m_categoryPicker; }
    void setCategoryPicker(QQmlComponent *component);
    [[nodiscard]] QQmlComponent *folderPicker() const { return m_folderPicker; }
    void setFolderPicker(QQmlComponent *component);
    [[nodiscard]] QQmlComponent *sendSheet() const { return m_sendSheet; }
    void setSendSheet(QQmlComponent *component);
    [[nodiscard]] bool canUndo() const { return !m_undoStack.empty(); }
    // For tests; by default the window's overlays and the system's opener, clipboard and dialogs.
    void setSurface(ActionSurface *surface);

    // The width from which a video opens in the side pane rather than on a page of its own.
    Q_INVOKABLE static bool isWide(QQuickItem *context);

    // The context menu of a video, at `at` (a point in window coordinates) or under `context`
    // when `at` is undefined.
    Q_INVOKABLE void menu(QQuickItem *context, const QString &id, const QVariant &at = {},
                          bool includeOpen = true, bool includeSelect = true);
    // The detail screen for the video, paging through `queue` (all videos when empty).
    Q_INVOKABLE void open(QQuickItem *context, const QString &id, const QStringList &queue = {});
    // Hands the link to the browser or the service's app, at `at` seconds when above 0.
    Q_INVOKABLE void openExternal(QQuickItem *context, const QString &id, int at = 0);
    Q_INVOKABLE void toggleFavorite(QQuickItem *context, const QString &id);
    Q_INVOKABLE void toggleWatched(QQuickItem *context, const QString &id);
    // The category picker for the video; the chosen key is stored.
    Q_INVOKABLE Answer *chooseCategory(QQuickItem *context, const QString &id);
    // The category picker; answers the chosen key, or nothing when dismissed.
    Q_INVOKABLE Answer *pickCategory(QQuickItem *context, const QString &current = {});
    // The folder picker for one video or several.
    Q_INVOKABLE Answer *chooseFolders(QQuickItem *context, const QStringList &ids);
    Q_INVOKABLE void copyLink(QQuickItem *context, const QString &id);
    // On the desktop, sharing copies the link.
    Q_INVOKABLE void share(QQuickItem *context, const QString &id) { copyLink(context, id); }
    // The send sheet for these videos (none: files only).
    Q_INVOKABLE Answer *sendToDevice(QQuickItem *context, const QStringList &ids);
    // Saves the videos as a file of the program's own format, through the save dialog.
    Q_INVOKABLE void sendToKavrel(QQuickItem *context, const QStringList &ids);
    // Saves the videos as one web page to hand to someone, through the save dialog, under
    // `heading` (when empty, the name the file is offered under).
    Q_INVOKABLE void saveAsPage(QQuickItem *context, const QStringList &ids, const QString &heading = {});
    // The menu of a collection page that is no folder, for its videos in the page's order.
    Q_INVOKABLE void collectionMenu(QQuickItem *context, const QStringList &ids, const QString &heading);
    Q_INVOKABLE void rename(QQuickItem *context, const QString &id);
    // Deletes after a confirmation; the notice offers to bring them back.
    Q_INVOKABLE void remove(QQuickItem *context, const QStringList &ids);
    // Brings back what the latest delete not yet taken back removed; called again, the one before.
    Q_INVOKABLE void undoDelete(QQuickItem *context);

    // Runs the context menu's entry with this id (see VideoMenu) on the video.
    Q_INVOKABLE void trigger(QQuickItem *context, const QString &id, const QString &entry);
    // A command of the selection header on the selected videos: folder, category, device,
    // kavrel, page or delete (which ends the selection once confirmed).
    Q_INVOKABLE void bulkAction(QQuickItem *context, const QString &name, const QStringList &ids);

    // The file name offered when videos are saved as a file, in the program's own format unless
    // another extension is given.
    [[nodiscard]] static QString suggestedFileName(
        const QList<const Video *> &videos, const QString &extension = QStringLiteral(".kavrel"));
    [[nodiscard]] static QVariantList collectionEntries();

    // The commands as coroutines, for callers (and tests) that wait for them to finish.
    QCoro::Task<> menuTask(QQuickItem *context, QString id, QVariant at, bool includeOpen, bool includeSelect);
    QCoro::Task<std::optional<QString>> pickCategoryTask(QQuickItem *context, QString current);
    QCoro::Task<> chooseCategoryTask(QQuickItem *context, QString id);
    QCoro::Task<> sendToKavrelTask(QQuickItem *context, QStringList ids);
    QCoro::Task<> saveAsPageTask(QQuickItem *context, QStringList ids, QString heading);
    QCoro::Task<> renameTask(QQuickItem *context, QString id);
    // True when the user confirmed and the videos were deleted.
    QCoro::Task<bool> removeTask(QQuickItem *context, QStringList ids);
    QCoro::Task<> bulkActionTask(QQuickItem *context, QString name, QStringList ids);

Q_SIGNALS:
    void servicesChanged();
    void componentsChanged();
    void canUndoChanged();
    // A delete was taken back: these videos are in the library again.
    void restored(const QStringList &ids);

private:
    [[nodiscard]] Library *library() const;
    [[nodiscard]] ActionSurface &surface() const;
    // An answer for QML whose value the task gives.
    Answer *answerFor(QCoro::Task<QVariant> task);
    QCoro::Task<QVariant> sheetTask(QQuickItem *context, QQmlComponent *content, QStringList ids);

    // Brings back the delete with this serial, wherever it stands on the stack; false when it is
    // back already.
    bool undoDeleteNumbered(quint64 serial);

    // One delete that can still be taken back.
    struct Deleted
    {
        quint64 serial = 0;
        std::vector<Library::Removed> removed;
    };

    ActionSurface *m_surface = nullptr;
    // Every delete of this run, the latest last, until it is brought back.
    std::vector<Deleted> m_undoStack;
    quint64 m_nextSerial = 1;
    QPointer<AppServices> m_services;
    QPointer<QQmlComponent> m_categoryPicker;
    QPointer<QQmlComponent> m_folderPicker;
    QPointer<QQmlComponent> m_sendSheet;
};
