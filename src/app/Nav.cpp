/*
 * Holds where the interface stands: the current tab, the library filter, the pane's video with its
 * queue, and the selection as an ordered list paired with a set. Most setters send their signal
 * only when something actually changed; toggle always does. forget drops deleted ids from the
 * selection and the pane in one step, sending each signal at most once.
 */
#include "app/Nav.h"

Nav::Nav(QObject *parent) : QObject(parent) { }

// Tab

void Nav::setTab(AppTab tab)
{
    // Setting the same tab sends nothing.
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void Nav::go(int tab)
{
    // An out-of-range index is ignored: with three views, go(3) or go(-1) does nothing.
    if (tab >= 0 && tab < AppTabs::count)
        go(AppTab(tab));
}

void Nav::go(AppTab tab)
{
    setTab(tab);
}

// Filter

void Nav::filter(SmartCollection smart, std::optional<QString> category, std::optional<QString> folderId)
{
    // Compared before the moves below empty the arguments.
    const bool changed = smart != m_smart || category != m_category || folderId != m_folderId;
    m_smart = smart;
    m_category = std::move(category);
    m_folderId = std::move(folderId);
    // The filter is told first: whoever follows the tab then already sees the new filter.
    if (changed)
        Q_EMIT filterChanged();
    // Filtering always shows the library, even when the filter stayed the same.
    setTab(AppTab::library);
}

VideoFields Nav::filterFields()
{
    // A category is a video's categoryKey (category); a folder is in its folderIds (folders).
    return SmartCollections::fields() | VideoField::category | VideoField::folders;
}

// Pane

void Nav::openPane(const QString &videoId, const QStringList &queue)
{
    // Reopening the same video with the same queue sends nothing.
    if (videoId == m_paneId && queue == m_paneQueue)
        return;
    m_paneId = videoId;
    m_paneQueue = queue;
    Q_EMIT paneChanged();
}

void Nav::closePane()
{
    // Only the id is cleared; the queue is kept as it was.
    if (m_paneId.isEmpty())
        return;
    m_paneId.clear();
    Q_EMIT paneChanged();
}

// Selection

bool Nav::add(const QString &id)
{
    // The set answers lookups while the list keeps the order; add changes both together and
    // reports whether the id was new.
    if (m_selectedSet.contains(id))
        return false;
    m_selectedSet.insert(id);
    m_selected.append(id);
    return true;
}

void Nav::startSelection(const QString &id)
{
    // Entering selection mode counts as a change even when no id is given.
    bool changed = !m_selecting;
    m_selecting = true;
    if (!id.isEmpty())
        changed = add(id) || changed;
    if (changed)
        Q_EMIT selectionChanged();
}

void Nav::toggle(const QString &id)
{
    // The set's remove reports whether the id was there; either branch changes the selection, so
    // the signal is always sent.
    if (m_selectedSet.remove(id))
        m_selected.removeOne(id);
    else
        add(id);
    Q_EMIT selectionChanged();
}

void Nav::toggleAll(const QStringList &ids)
{
    // When every given id is already selected the whole selection is cleared, ids outside the list
    // included; an empty list counts as all selected.
    const bool all
        = std::all_of(ids.begin(), ids.end(), [this](const QString &id) { return m_selectedSet.contains(id); });
    bool changed = false;
    if (all) {
        changed = !m_selected.isEmpty();
        m_selected.clear();
        m_selectedSet.clear();
    } else {
        for (const QString &id : ids)
            changed = add(id) || changed;
    }
    if (changed)
        Q_EMIT selectionChanged();
}

void Nav::endSelection()
{
    // Nothing to end when not selecting and nothing is selected.
    if (!m_selecting && m_selected.isEmpty())
        return;
    m_selecting = false;
    m_selected.clear();
    m_selectedSet.clear();
    Q_EMIT selectionChanged();
}

// Pane and selection

void Nav::forget(const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return;
    const auto gone = [&ids](const QString &id) { return ids.contains(id); };

    const qsizetype selectedBefore = m_selected.size();
    m_selected.removeIf(gone);
    if (m_selected.size() != selectedBefore) {
        // The set is rebuilt from the filtered list so the two stay alike.
        m_selectedSet = QSet<QString>(m_selected.begin(), m_selected.end());
        Q_EMIT selectionChanged();
    }

    const qsizetype queueBefore = m_paneQueue.size();
    m_paneQueue.removeIf(gone);
    bool paneChanged = m_paneQueue.size() != queueBefore;
    if (!m_paneId.isEmpty() && ids.contains(m_paneId)) {
        m_paneId.clear();
        paneChanged = true;
    }
    if (paneChanged)
        Q_EMIT this->paneChanged();
}

void Nav::forget(const QStringList &ids)
{
    // A set makes each membership test in the main overload quick.
    forget(QSet<QString>(ids.begin(), ids.end()));
}
