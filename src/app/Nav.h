#pragma once

#include "app/AppTab.h"
#include "app/SmartFilter.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

// Navigation, filter, detail-pane and selection state for the whole run. Each group of fields has
// its own signal, emitted once per operation and only when a field of that group really changed.
// The pane holds a video id, never the record: the library may delete it at any time.
class Nav : public QObject
{
    Q_OBJECT
    // An AppTab value (AppTab.Library, AppTab.Folders, AppTab.Search in QML).
    Q_PROPERTY(int tab READ tabIndex NOTIFY tabChanged)
    // A SmartFilter value; the three filter fields are replaced together.
    Q_PROPERTY(int smart READ smartIndex NOTIFY filterChanged)
    Q_PROPERTY(QString category READ categoryText NOTIFY filterChanged)
    Q_PROPERTY(QString folderId READ folderIdText NOTIFY filterChanged)
    // The video shown in the detail pane ("" for none) and the ids it pages through.
    Q_PROPERTY(QString paneId READ paneId NOTIFY paneChanged)
    Q_PROPERTY(QStringList paneQueue READ paneQueue NOTIFY paneChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY selectionChanged)

public:
    explicit Nav(QObject *parent = nullptr);

    [[nodiscard]] AppTab tab() const { return m_tab; }
    [[nodiscard]] SmartFilter smart() const { return m_smart; }
    [[nodiscard]] const std::optional<QString> &category() const { return m_category; }
    [[nodiscard]] const std::optional<QString> &folderId() const { return m_folderId; }
    // Empty when the pane is closed.
    [[nodiscard]] QString paneId() const { return m_paneId; }
    [[nodiscard]] QStringList paneQueue() const { return m_paneQueue; }
    [[nodiscard]] bool selecting() const { return m_selecting; }
    // In the order the ids were selected.
    [[nodiscard]] QStringList selected() const { return m_selected; }
    [[nodiscard]] bool isSelected(const QString &id) const { return m_selectedSet.contains(id); }

    // A value outside AppTab is ignored.
    Q_INVOKABLE void go(int tab);
    void go(AppTab tab);
    // Replaces the three filter fields together and shows the library.
    void filter(SmartFilter smart = SmartFilter::all, std::optional<QString> category = std::nullopt,
        std::optional<QString> folderId = std::nullopt);
    // An empty id closes the pane but still takes the queue.
    Q_INVOKABLE void openPane(const QString &videoId, const QStringList &queue);
    // Keeps the queue.
    Q_INVOKABLE void closePane();
    Q_INVOKABLE void startSelection(const QString &id = {});
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void toggleAll(const QStringList &ids);
    Q_INVOKABLE void endSelection();
    // Videos that no longer exist: they leave the selection and the pane's queue, and the pane
    // closes when it shows one of them.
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
    // Whether the id was new to the selection.
    bool add(const QString &id);
    void setTab(AppTab tab);

    AppTab m_tab = AppTab::library;
    SmartFilter m_smart = SmartFilter::all;
    std::optional<QString> m_category;
    std::optional<QString> m_folderId;
    QString m_paneId;
    QStringList m_paneQueue;
    bool m_selecting = false;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
};
