/*
 * Builds the library screen's chip row from the services' counts, settings and navigation, and
 * turns chip taps and chip menu entries into navigation filters or setting changes. setServices
 * connects each source of change to refresh. refresh rebuilds the whole list with build and hands
 * the old and new lists to applyRows. tap, menu and data all read m_chips as it stood after the
 * last refresh. Menu entry ids carry the category key after a prefix, so trigger needs no other
 * state to act on them.
 */
#include "library/CategoryChipsModel.h"

#include "library/CategoryOrder.h"
#include "library/LibraryMenuItem.h"
#include "app/AppServices.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

namespace {

// Menu entry ids are a prefix followed by the category key, such as the hide prefix plus a key.
// trigger strips the prefix with mid(size) to get the key back. The arrange id carries no key and
// is matched whole.
const QString kUnpin = QStringLiteral("unpin:");
const QString kPinFirst = QStringLiteral("pinFirst:");
const QString kHide = QStringLiteral("hide:");
const QString kArrange = QStringLiteral("arrange");

} // namespace

CategoryChipsModel::CategoryChipsModel(QObject *parent) : KeyedListModel(parent) { }

void CategoryChipsModel::setServices(AppServices *services)
{
    // Setting the same object again returns early, so it neither reconnects nor emits
    // servicesChanged.
    if (services == m_services)
        return;
    // Connections to the previous services are dropped first, so its signals no longer refresh
    // this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        const Prefs *prefs = services->prefs();
        const Nav *nav = services->nav();
        m_connections << connect(services->counts(), &LibraryCounts::countsChanged, this, &CategoryChipsModel::refresh)
                      << connect(prefs, &Prefs::pinnedCategoriesChanged, this, &CategoryChipsModel::refresh)
                      << connect(prefs, &Prefs::hiddenCategoriesChanged, this, &CategoryChipsModel::refresh)
                      << connect(nav, &Nav::filterChanged, this, &CategoryChipsModel::refresh)
                      << connect(
                             L10n::notifier(), &LanguageNotifier::languageChanged, this, &CategoryChipsModel::refresh);
    }
    Q_EMIT servicesChanged();
    // refresh also runs with null services; build then returns an empty list and the row empties.
    refresh();
}

QList<CategoryChipsModel::Chip> CategoryChipsModel::build() const
{
    QList<Chip> chips;
    if (!m_services)
        return chips;
    const LibraryCounts &counts = *m_services->counts();
    const Nav &nav = *m_services->nav();
    // Counts of the first records a read gives early are not the library's: the chips show none
    // until the whole library is in.
    const bool exact = m_services->library()->isLoaded();
    // The all chip is selected only when no category, no folder and no smart collection other than
    // all narrows the view.
    chips.append({Kind::all, {}, ::tr(QStringLiteral("Все")), {}, exact ? counts.total() : -1,
        !nav.category() && nav.smart() == SmartCollection::all && !nav.folderId()});
    // Keys come in CategoryOrder's order, built from the counts and the prefs, with hidden keys
    // already left out.
    for (const QString &key : CategoryOrder::ordered(counts.categories(), *m_services->prefs())) {
        // A key that names no category any more has no chip.
        const auto info = CategoryInfo::of(key);
        if (!info)
            continue;
        chips.append({Kind::category, key, info->title(), info->icon(), exact ? counts.category(key) : -1,
            nav.category() == key});
    }
    // The arrange chip always closes the row; it has no count (-1) and is never selected.
    chips.append({Kind::arrange, {}, {}, QStringLiteral("slider_horizontal_3"), -1, false});
    return chips;
}

void CategoryChipsModel::refresh()
{
    // Every chip is rebuilt even for a single change; applyRows is given the current rows and the
    // new list.
    applyRows(m_chips, build());
}


void CategoryChipsModel::tap(int row)
{
    // Rows index the list from the last refresh; an out-of-range row or missing services does
    // nothing.
    if (!m_services || row < 0 || row >= m_chips.size())
        return;
    Nav &nav = *m_services->nav();
    const Chip &chip = m_chips[row];
    switch (chip.kind) {
    case Kind::all: nav.filter(); break;
    case Kind::category:
        // Tapping the category that is already the filter clears the filter. Any other category
        // replaces the filter with that key under the all smart collection, so a tap moves
        // straight from one category to another.
        if (nav.category() == chip.key)
            nav.filter();
        else
            nav.filter(SmartCollection::all, chip.key);
        break;
    case Kind::arrange: Q_EMIT arrangeRequested(); break;
    }
}

QVariantList CategoryChipsModel::menu(int row) const
{
    // Only category chips have a menu; the all and arrange chips, bad rows and missing services
    // give an empty list.
    if (!m_services || row < 0 || row >= m_chips.size() || m_chips[row].kind != Kind::category)
        return {};
    const QString &key = m_chips[row].key;
    QVariantList entries;
    // Exactly one pin entry is offered: unpin for a key already pinned, otherwise pin first.
    if (m_services->prefs()->pinnedCategories().contains(key))
        entries.append(LibraryMenuItem::entry(kUnpin + key, ::tr(QStringLiteral("Открепить")), QStringLiteral("pin")));
    else
        entries.append(LibraryMenuItem::entry(
            kPinFirst + key, ::tr(QStringLiteral("Закрепить первой")), QStringLiteral("pin_fill")));
    entries.append(
        LibraryMenuItem::entry(kHide + key, ::tr(QStringLiteral("Скрыть из ряда")), QStringLiteral("eye_slash")));
    entries.append(LibraryMenuItem::entry(
        kArrange, ::tr(QStringLiteral("Порядок категорий")), QStringLiteral("slider_horizontal_3")));
    return entries;
}

void CategoryChipsModel::trigger(const QString &id)
{
    if (!m_services)
        return;
    Prefs &prefs = *m_services->prefs();
    if (id.startsWith(kUnpin)) {
        QStringList pinned = prefs.pinnedCategories();
        // removeAll drops every copy of the key, so a key listed twice is fully unpinned.
        pinned.removeAll(id.mid(kUnpin.size()));
        prefs.setPinnedCategories(pinned);
    } else if (id.startsWith(kPinFirst)) {
        const QString key = id.mid(kPinFirst.size());
        QStringList pinned = prefs.pinnedCategories();
        // Removing the key before prepending moves an already pinned key to the front instead of
        // doubling it: pinned [a, b] with pin first on b becomes [b, a].
        pinned.removeAll(key);
        pinned.prepend(key);
        prefs.setPinnedCategories(pinned);
    } else if (id.startsWith(kHide)) {
        QStringList hidden = prefs.hiddenCategoryList();
        // A key already hidden is not added twice; the list is still written back either way.
        if (!hidden.contains(id.mid(kHide.size())))
            hidden.append(id.mid(kHide.size()));
        prefs.setHiddenCategories(hidden);
    } else if (id == kArrange) {
        Q_EMIT arrangeRequested();
    }
}

int CategoryChipsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant CategoryChipsModel::data(const QModelIndex &index, int role) const
{
    // Only valid top-level indexes are expected; the assert checks this in debug builds, and the
    // row is then used directly.
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Chip &chip = m_chips[index.row()];
    switch (role) {
    case KindRole:
        // The kind is handed to QML as a lowercase word that matches the enum name.
        switch (chip.kind) {
        case Kind::all: return QStringLiteral("all");
        case Kind::category: return QStringLiteral("category");
        case Kind::arrange: return QStringLiteral("arrange");
        }
        // Reached only for a kind value outside the enum.
        return {};
    case KeyRole: return chip.key;
    case LabelRole: return chip.label;
    case IconRole: return chip.icon;
    case CountRole: return chip.count;
    case SelectedRole: return chip.selected;
    default: return {};
    }
}

QHash<int, QByteArray> CategoryChipsModel::roleNames() const
{
    // These are the property names QML delegates read for each row.
    return {{KindRole, "kind"}, {KeyRole, "key"}, {LabelRole, "label"}, {IconRole, "icon"}, {CountRole, "count"},
        {SelectedRole, "selected"}};
}
