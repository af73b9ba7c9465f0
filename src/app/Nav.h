#pragma once

#include "app/AppTab.h"
#include "data/SmartCollection.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

// What the window shows, for the whole run, in four groups that change apart: the tab, the
// library's filter, the detail pane and the selection. Each group has its own signal, emitted once
// per operation and only when a field of that group really changed; the members below are grouped
// the same way. The pane and the selection hold video ids, never records: the library may delete a
// video at any time (forget() clears both).
class Nav : public QObject
{
    Q_OBJECT
    // Tab: an AppTab value (AppTab.Library, AppTab.Folders, AppTab.Search in QML).
    Q_PROPERTY(int tab READ tabIndex NOTIFY tabChanged)
    // Filter: a SmartCollection value, a category key and a folder id, replaced together.
    Q_PROPERTY(int smart READ smartIndex NOTIFY filterChanged)
    Q_PROPERTY(QString category READ categoryText NOTIFY filterChanged)
    Q_PROPERTY(QString folderId READ folderIdText NOTIFY filterChanged)
    // Pane: the video shown in the detail pane ("" for none) and the ids it pages through.
    Q_PROPERTY(QString paneId READ paneId NOTIFY paneChanged)
    Q_PROPERTY(QStringList paneQueue READ paneQueue NOTIFY paneChanged)
    // Selection: whether cards are being picked, and which, in the order they were picked.
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY selectionChanged)

public:
    explicit Nav(QObject *parent = nullptr);

    // --- Tab: which main view is up.
    [[nodiscard]] AppTab tab() const { return m_tab; }
    // A value outside AppTab is ignored.
    Q_INVOKABLE void go(int tab);
    void go(AppTab tab);

    // --- Filter: which part of the library the library view lists.
    [[nodiscard]] SmartCollection smart() const { return m_smart; }
    [[nodiscard]] const std::optional<QString> &category() const { return m_category; }
    [[nodiscard]] const std::optional<QString> &folderId() const { return m_folderId; }
    // Replaces the three filter fields together and shows the library.
    void filter(SmartCollection smart = SmartCollection::all, std::optional<QString> category = std::nullopt,
        std::optional<QString> folderId = std::nullopt);
    // The fields of a video a filter (any smart rule, a category, a folder) reads: a change told
    // without one of them never moves a video in or out of a filtered list or a collection.
    [[nodiscard]] static VideoFields filterFields();

    // --- Pane: the video open beside the list.
    // Empty when the pane is closed.
    [[nodiscard]] QString paneId() const { return m_paneId; }
    [[nodiscard]] QStringList paneQueue() const { return m_paneQueue; }
    // An empty id closes the pane but still takes the queue.
    Q_INVOKABLE void openPane(const QString &videoId, const QStringList &queue);
    // Keeps the queue.
    Q_INVOKABLE void closePane();

    // --- Selection: the cards picked for a command on several videos.
    [[nodiscard]] bool selecting() const { return m_selecting; }
    // In the order the ids were selected.
    [[nodiscard]] QStringList selected() const { return m_selected; }
    [[nodiscard]] bool isSelected(const QString &id) const { return m_selectedSet.contains(id); }
    Q_INVOKABLE void startSelection(const QString &id = {});
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void toggleAll(const QStringList &ids);
    Q_INVOKABLE void endSelection();

    // --- Pane and selection: videos that no longer exist leave the selection and the pane's
    // queue, and the pane closes when it shows one of them.
    void forget(const QSet<QString> &ids);
    Q_INVOKABLE void forget(const QStringList &ids);

Q_SIGNALS:
    void tabChanged();
    void filterChanged();
    void paneChanged();
    void selectionChanged();

private:
    [[nodiscard]] int tabIndex() const { return int(m_tab); }
    [[nodiscard]] int smartIndex() const { return int(m_smart); }
    [[nodiscard]] QString categoryText() const { return m_category.value_or(QString()); }
    [[nodiscard]] QString folderIdText() const { return m_folderId.value_or(QString()); }
    void setTab(AppTab tab);
    // Whether the id was new to the selection.
    bool add(const QString &id);

    // Tab
    AppTab m_tab = AppTab::library;
    // Filter
    SmartCollection m_smart = SmartCollection::all;
    std::optional<QString> m_category;
    std::optional<QString> m_folderId;
    // Pane
    QString m_paneId;
    QStringList m_paneQueue;
    // Selection
    bool m_selecting = false;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
};
