/*
 * Answers QML's label and icon lookups from AppTabs; an index outside zero to count minus one
 * gives an empty string.
 */
#include "shell/AppTabsBridge.h"

#include "app/AppTab.h"

namespace {

bool known(int tab)
{
    return tab >= 0 && tab < AppTabs::count;
}

} // namespace

QString AppTabsBridge::label(int tab) const
{
    return known(tab) ? AppTabs::label(AppTab(tab)) : QString();
}

QString AppTabsBridge::icon(int tab) const
{
    return known(tab) ? AppTabs::icon(AppTab(tab)) : QString();
}
