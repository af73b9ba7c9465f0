#pragma once

#include <QString>

// The main views; the value is the view's index in the shell's stack.
enum class AppTab : quint8 { library, folders, search };

// The one table of what names and pictures a main view wherever it is offered: the sidebar, the
// tab bar, a view's own heading.
class AppTabs
{
public:
    static constexpr int count = 3;
    // The Russian text as written, for whoever translates it later (QML's L10n.tr).
    [[nodiscard]] static QString label(AppTab tab);
    // The label in the current language.
    [[nodiscard]] static QString title(AppTab tab);
    // A Framework7 glyph name.
    [[nodiscard]] static QString icon(AppTab tab);
};
