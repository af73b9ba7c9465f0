/*
 * Maps each main view to its Russian label, its translated title and its glyph name, each through
 * a switch over the three views.
 */
#include "app/AppTab.h"

#include "core/L10n.h"

QString AppTabs::label(AppTab tab)
{
    switch (tab) {
    case AppTab::library: return QStringLiteral("Библиотека");
    case AppTab::folders: return QStringLiteral("Папки");
    case AppTab::search: return QStringLiteral("Поиск");
    }
    // Reached only for a value that is none of the three views; the answer is then an empty
    // string.
    return {};
}

QString AppTabs::title(AppTab tab)
{
    return tr(label(tab));
}

QString AppTabs::icon(AppTab tab)
{
    switch (tab) {
    case AppTab::library: return QStringLiteral("tray_full_fill");
    case AppTab::folders: return QStringLiteral("folder_solid");
    case AppTab::search: return QStringLiteral("search");
    }
    return {};
}
