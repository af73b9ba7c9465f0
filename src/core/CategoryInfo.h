#pragma once

#include <QString>
#include <optional>

// The title and icon of a category key: a built-in category's value name, or "custom:" followed by
// the name of a category the user made.
class CategoryInfo
{
public:
    // None for the empty key and for a name that is no category.
    [[nodiscard]] static std::optional<CategoryInfo> of(const QString &key);

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &icon() const { return m_icon; }

private:
    CategoryInfo(QString title, QString icon) : m_title(std::move(title)), m_icon(std::move(icon)) { }

    QString m_title;
    QString m_icon;
};
