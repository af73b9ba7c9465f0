#pragma once

#include <QString>
#include <QVariantMap>

// One row of a glass menu as the library's view models hand it to QML: the entry's id (what
// `trigger(id)` is given back), its title, glyph and marks. A row with neither id nor title is a
// separator. The rules of a menu stay in C++, where they are tested; QML only draws the rows.
class LibraryMenuItem
{
public:
    [[nodiscard]] static QVariantMap entry(const QString &id, const QString &title, const QString &icon = {},
        bool checked = false, bool destructive = false);
    [[nodiscard]] static QVariantMap separator();
};
