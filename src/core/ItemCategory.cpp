/*
 * Each ItemCategory is mapped to its stored name, Russian title and icon through one table indexed
 * by the enum's numeric value, so the rows must keep the enum's order. The name and icon come back
 * as written in the table. The title goes through tr on every call, so it follows whatever
 * language L10n::resolve last set. fromName is the reverse lookup, a scan over the same rows.
 */
#include "core/ItemCategory.h"

#include "core/L10n.h"

namespace {

struct CategoryRow
{
    const char *name;
    const char *title; // Russian, looked up in the translation table when shown
    const char *icon;
};

// Row i describes ItemCategory(i): kRows[4] is "sound" because sound is the fifth enumerator.
// Adding or reordering a category means changing the enum and this table in the same order.
constexpr std::array<CategoryRow, ItemCategories::count> kRows = {{
    {"editing", "Монтаж", "scissors"},
    {"transitions", "Переходы", "rectangle_on_rectangle"},
    {"color", "Цветокоррекция", "color_filter"},
    {"motion", "Моушн и VFX", "sparkles"},
    {"sound", "Музыка", "waveform"},
    {"filming", "Съёмка и свет", "camera_outlined"},
    {"tutorials", "Обучение", "school_outlined"},
    {"cinema", "Кино и анимация", "film"},
    {"musicVideos", "Клипы", "tv_music_note"},
    {"ads", "Реклама", "campaign_outlined"},
    {"inspiration", "Вдохновение", "lightbulb"},
    {"humor", "Юмор", "smiley"},
    {"people", "Блоги и интервью", "person_2"},
    {"travel", "Путешествия и природа", "airplane"},
    {"food", "Еда", "shopping_cart"},
    {"style", "Мода и красота", "checkroom_outlined"},
    {"sport", "Спорт", "sportscourt"},
    {"ai", "ИИ и нейросети", "psychology_outlined"},
    {"tech", "Технологии", "desktopcomputer"},
    {"games", "Игры", "game_controller"},
    {"animals", "Животные", "paw"},
    {"documents", "Документы", "doc_text"},
    {"screenshots", "Скриншоты", "camera_viewfinder"},
    {"other", "Разное", "square_stack"},
}};

const CategoryRow &row(ItemCategory category)
{
    // The category must be one of the enumerators; its value is used directly as the index, with
    // no range check.
    return kRows[size_t(category)];
}

} // namespace

const std::array<ItemCategory, ItemCategories::count> &ItemCategories::all()
{
    // Built once, on the first call, and holds the values 0 to count-1 in enum order.
    static const std::array<ItemCategory, count> values = [] {
        std::array<ItemCategory, count> list{};
        for (int i = 0; i < count; ++i)
            list[size_t(i)] = ItemCategory(i);
        return list;
    }();
    return values;
}

QString ItemCategories::name(ItemCategory category)
{
    return QLatin1String(row(category).name);
}

QString ItemCategories::title(ItemCategory category)
{
    // The Russian title is the lookup key in the translation table, so the table needs a line with
    // exactly this text.
    return tr(QString::fromUtf8(row(category).title));
}

QString ItemCategories::icon(ItemCategory category)
{
    return QLatin1String(row(category).icon);
}

std::optional<ItemCategory> ItemCategories::fromName(QStringView name)
{
    // No row has an empty name, so an empty input is answered without a scan.
    if (name.isEmpty())
        return std::nullopt;
    // At most count comparisons, case-sensitive; "Editing" finds nothing.
    for (int i = 0; i < count; ++i)
        if (name == QLatin1String(kRows[size_t(i)].name))
            return ItemCategory(i);
    return std::nullopt;
}
