#pragma once

#include "app/AppTab.h"
#include "app/SmartFilter.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

class Video;

// Navigation, filter, detail-pane and selection state for the whole run. Every operation notifies
// exactly once, also when nothing changed.
class Nav : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tab READ tabIndex NOTIFY navChanged)
    Q_PROPERTY(int smart READ smartIndex NOTIFY navChanged)
    Q_PROPERTY(QString category READ categoryText NOTIFY navChanged)
    Q_PROPERTY(QString folderId READ folderIdText NOTIFY navChanged)
    Q_PROPERTY(QString paneId READ paneId NOTIFY navChanged)
    Q_PROPERTY(QStringList paneQueue READ paneQueue NOTIFY navChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY navChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY navChanged)

public:
    explicit Nav(QObject *parent = nullptr);

    [[nodiscard]] AppTab tab() const { return m_tab; }
    [[nodiscard]] SmartFilter smart() const { return m_smart; }
    [[nodiscard]] const std::optional<QString> &category() const { return m_category; }
    [[nodiscard]] const std::optional<QString> &folderId() const { return m_folderId; }
    [[nodiscard]] Video *pane() const { return m_pane; }
    [[nodiscard]] QStringList paneQueue() const { return m_paneQueue; }
    [[nodiscard]] bool selecting() const { return m_selecting; }
    // In the order the ids were selected.
    [[nodiscard]] QStringList selected() const { return m_selected; }
    [[nodiscard]] bool isSelected(const QString &id) const { return m_selectedSet.contains(id); }

    Q_INVOKABLE void go(int tab) { go(AppTab(tab)); }
    void go(AppTab tab);
    // Replaces the three filter fields together and shows the library.
    void filter(SmartFilter smart = SmartFilter::all, std::optional<QString> category = std::nullopt,
                std::optional<QString> folderId = std::nullopt);
    void openPane(Video *video, QStringList queue);
    Q_INVOKABLE void closePane();
    Q_INVOKABLE void startSelection(const QString &id = {});
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void toggleAll(const QStringList &ids);
    Q_INVOKABLE void endSelection();

Q_SIGNALS:
    void navChanged();

private:
    [[nodiscard]] int tabIndex() const { return int(m_tab); }
    [[nodiscard]] int smartIndex() const { return int(m_smart); }
    [[nodiscard]] QString categoryText() const { return m_category.value_or(QString()); }
    [[nodiscard]] QString folderIdText() const { return m_folderId.value_or(QString()); }
    [[nodiscard]] QString paneId() const;
    void add(const QString &id);

    AppTab m_tab = AppTab::library;
    SmartFilter m_smart = SmartFilter::all;
    std::optional<QString> m_category;
    std::optional<QString> m_folderId;
    Video *m_pane = nullptr;
    QStringList m_paneQueue;
    bool m_selecting = false;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
};
