#pragma once

#include <QString>
#include <array>
#include <optional>

// The built-in categories. The value name is what a video record stores; the order is the natural
// order in which categories are listed.
enum class ItemCategory : quint8 {
    editing,
    transitions,
    color,
    motion,
    sound,
    filming,
    tutorials,
    cinema,
    musicVideos,
    ads,
    inspiration,
    humor,
    people,
    travel,
    food,
    style,
    sport,
    ai,
    tech,
    games,
    animals,
    documents,
    screenshots,
    other,
};

class ItemCategories
{
public:
    static constexpr int count = 24;

    [[nodiscard]] static const std::array<ItemCategory, count> &all();
    [[nodiscard]] static QString name(ItemCategory category);
    // Translated into the current interface language.
    [[nodiscard]] static QString title(ItemCategory category);
    // A glyph name; the ones ending in "_outlined" come from the second icon set.
    [[nodiscard]] static QString icon(ItemCategory category);
    // Exact, case-sensitive value names only.
    [[nodiscard]] static std::optional<ItemCategory> fromName(QStringView name);
};
