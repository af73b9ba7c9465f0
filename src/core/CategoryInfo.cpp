/*
 * Maps a category key to a title and an icon: a "custom:" key uses the rest as its title with a
 * fixed icon, while a built-in name asks ItemCategories.
 */
#include "core/CategoryInfo.h"

#include "core/ItemCategory.h"

std::optional<CategoryInfo> CategoryInfo::of(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    static const QString customPrefix = QStringLiteral("custom:");
    if (key.startsWith(customPrefix))
        return CategoryInfo(key.mid(customPrefix.size()), QStringLiteral("sparkles"));
    const auto category = ItemCategories::fromName(key);
    if (!category)
        return std::nullopt;
    return CategoryInfo(ItemCategories::title(*category), ItemCategories::icon(*category));
}
