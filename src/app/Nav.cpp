#include "app/Nav.h"

#include "data/Video.h"

Nav::Nav(QObject *parent) : QObject(parent) {}

QString Nav::paneId() const { return m_pane ? m_pane->id : QString(); }

void Nav::go(AppTab tab)
{
    m_tab = tab;
    Q_EMIT navChanged();
}

void Nav::filter(SmartFilter smart, std::optional<QString> category, std::optional<QString> folderId)
{
    m_smart = smart;
    m_category = std::move(category);
    m_folderId = std::move(folderId);
    m_tab = AppTab::library;
    Q_EMIT navChanged();
}

void Nav::openPane(Video *video, QStringList queue)
{
    m_pane = video;
    m_paneQueue = std::move(queue);
    Q_EMIT navChanged();
}

void Nav::closePane()
{
    m_pane = nullptr;
    Q_EMIT navChanged();
}

void Nav::add(const QString &id)
{
    if (!m_selectedSet.contains(id)) {
        m_selectedSet.insert(id);
        m_selected.append(id);
    }
}

void Nav::startSelection(const QString &id)
{
    m_selecting = true;
    if (!id.isEmpty())
        add(id);
    Q_EMIT navChanged();
}

void Nav::toggle(const QString &id)
{
    if (m_selectedSet.remove(id))
        m_selected.removeOne(id);
    else
        add(id);
    Q_EMIT navChanged();
}

void Nav::toggleAll(const QStringList &ids)
{
    const bool all = std::all_of(ids.begin(), ids.end(), [this](const QString &id) { return m_selectedSet.contains(id); });
    if (all) {
        m_selected.clear();
        m_selectedSet.clear();
    } else {
        for (const QString &id : ids)
            add(id);
    }
    Q_EMIT navChanged();
}

void Nav::endSelection()
{
    m_selecting = false;
    m_selected.clear();
    m_selectedSet.clear();
    Q_EMIT navChanged();
}
