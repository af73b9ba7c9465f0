/*
 * Turns an icon name into the font and text that draw it. Two constant tables hold the data:
 * kSymbols maps dotted folder symbols to glyph names, and kGlyphs maps glyph names to a font set
 * and a ligature. Each table becomes a QHash once, on first use, and every lookup goes through
 * those hashes. symbol() hands back a glyph name, which glyph(), family() and ligature() then
 * resolve, falling back to the iOS-style font and the name itself. glyphNames() and symbolNames()
 * walk the arrays rather than the hashes, so they keep the tables' order.
 */
#include "theme/KavrelIcons.h"

#include <QHash>
#include <array>

namespace {

// One entry of the folder symbol table: the dotted name a folder stores, and the glyph name that
// symbol() returns for it.
struct SymbolRow
{
    // The key symbol() looks up, such as "camera.filters".
    const char *symbol;
    // A name in the glyph vocabulary, such as "color_filter", which glyph() then resolves to a
    // font and ligature.
    const char *glyph;
};

// The symbols a folder may carry, in the order the folder editor offers them.
constexpr std::array<SymbolRow, 38> kSymbols = {{
    {"folder", "folder"},
    {"heart", "heart"},
    {"star", "star"},
    {"film", "film"},
    {"sparkles", "sparkles"},
    {"scissors", "scissors"},
    {"camera.filters", "color_filter"},
    {"waveform", "waveform"},
    {"music.note", "music_note"},
    {"music.note.list", "music_note_list"},
    {"lightbulb", "lightbulb"},
    {"bookmark", "bookmark"},
    {"flame", "flame"},
    {"paintbrush", "paintbrush"},
    {"camera", "photo_camera"},
    {"person.2", "person_2"},
    {"airplane", "airplane"},
    {"gamecontroller", "game_controller"},
    {"graduationcap", "school_outlined"},
    {"rectangle.on.rectangle", "rectangle_on_rectangle"},
    {"square.stack", "square_stack"},
    {"clock", "clock"},
    {"eye.slash", "eye_slash"},
    {"tray", "tray"},
    {"tag", "tag"},
    {"book", "book"},
    {"doc.text", "doc_text"},
    {"globe", "globe"},
    {"house", "home"},
    {"cart", "shopping_cart"},
    {"gift", "gift"},
    {"bolt", "bolt"},
    {"cube", "cube"},
    {"paperplane", "paperplane"},
    {"video", "video_camera"},
    {"photo", "photo"},
    {"mic", "mic"},
    {"headphones", "headphones"},
}};

// One entry of the glyph table: the name screens use, the font that draws it, and the text to type
// in that font.
struct GlyphRow
{
    const char *name;
    // Decides which family family() returns for this name.
    KavrelIcons::Set set;
    const char *ligature; // nullptr: the font has a glyph of this very name
};

// Short aliases so each table row fits on one line.
constexpr auto ios = KavrelIcons::Set::ios;
constexpr auto material = KavrelIcons::Set::material;

// Every glyph name the interface uses. Where the iOS-style font names a glyph differently, the
// ligature column gives its name there; the comment says why when the meaning is only close.
constexpr GlyphRow kGlyphs[] = {
    // Names the iOS-style font has under another spelling.
    {"add", ios, "plus"},
    {"check_mark", ios, "checkmark"},
    {"check_mark_circled", ios, "checkmark_circle"},
    {"check_mark_circled_solid", ios, "checkmark_circle_fill"},
    {"down_arrow", ios, "arrow_down"},
    {"folder_solid", ios, "folder_fill"},
    {"heart_solid", ios, "heart_fill"},
    {"home", ios, "house"},
    {"shopping_cart", ios, "cart"},
    {"game_controller", ios, "gamecontroller"},
    {"game_controller_solid", ios, "gamecontroller_fill"},
    {"photo_camera", ios, "camera"},
    {"photo_camera_solid", ios, "camera_fill"},
    {"video_camera", ios, "videocam"},
    {"video_camera_solid", ios, "videocam_fill"},
    {"share", ios, "square_arrow_up"},
    {"delete", ios, "trash"},
    {"copy", ios, "doc_on_doc"},
    {"back", ios, "chevron_left"},
    // The font has no colour filter; three overlapping lens circles are the nearest meaning.
    {"color_filter", ios, "camera_filters"},

    // The second set: outlined and rounded glyphs. Debian's font has only the regular style, whose
    // glyph of the same meaning stands in for each.
    {"music_note_rounded", material, "music_note"},
    {"drag_handle_rounded", material, "drag_handle"},
    {"school_outlined", material, "school"},
    {"camera_outlined", material, "photo_camera"},
    {"campaign_outlined", material, "campaign"},
    {"checkroom_outlined", material, "checkroom"},
    {"psychology_outlined", material, "psychology"},
    {"error_outline", material, "error_outline"},

    // Names the iOS-style font has as they are.
    {"airplane", ios, nullptr},
    {"arrow_down_circle", ios, nullptr},
    {"arrow_down_doc", ios, nullptr},
    {"arrow_up_doc", ios, nullptr},
    {"arrow_up_right", ios, nullptr},
    {"at", ios, nullptr},
    {"at_circle_fill", ios, nullptr},
    {"backward_fill", ios, nullptr},
    {"bolt", ios, nullptr},
    {"book", ios, nullptr},
    {"bookmark", ios, nullptr},
    {"camera_viewfinder", ios, nullptr},
    {"chat_bubble_2_fill", ios, nullptr},
    {"chart_bar", ios, nullptr},
    {"chevron_down", ios, nullptr},
    {"chevron_left", ios, nullptr},
    {"chevron_right", ios, nullptr},
    {"chevron_up_chevron_down", ios, nullptr},
    {"clear", ios, nullptr},
    {"clock", ios, nullptr},
    {"cube", ios, nullptr},
    {"desktopcomputer", ios, nullptr},
    {"device_laptop", ios, nullptr},
    {"device_phone_landscape", ios, nullptr},
    {"device_phone_portrait", ios, nullptr},
    {"doc_on_clipboard", ios, nullptr},
    {"dot_radiowaves_left_right", ios, nullptr},
    {"doc_on_doc", ios, nullptr},
    {"doc_richtext", ios, nullptr},
    {"doc_text", ios, nullptr},
    {"ellipsis", ios, nullptr},
    {"exclamationmark_circle", ios, nullptr},
    {"exclamationmark_triangle", ios, nullptr},
    {"eye", ios, nullptr},
    {"eye_slash", ios, nullptr},
    {"f_cursive", ios, nullptr},
    {"film", ios, nullptr},
    {"flame", ios, nullptr},
    {"folder", ios, nullptr},
    {"forward_fill", ios, nullptr},
    {"gear", ios, nullptr},
    {"gift", ios, nullptr},
    {"globe", ios, nullptr},
    {"gobackward", ios, nullptr},
    {"headphones", ios, nullptr},
    {"heart", ios, nullptr},
    {"lightbulb", ios, nullptr},
    {"line_horizontal_3_decrease_circle", ios, nullptr},
    {"link", ios, nullptr},
    {"list_bullet", ios, nullptr},
    {"mic", ios, nullptr},
    {"music_note", ios, nullptr},
    {"music_note_list", ios, nullptr},
    {"paintbrush", ios, nullptr},
    {"paperplane", ios, nullptr},
    {"paperplane_fill", ios, nullptr},
    {"pause_fill", ios, nullptr},
    {"paw", ios, nullptr},
    {"pencil", ios, nullptr},
    {"person_2", ios, nullptr},
    {"photo", ios, nullptr},
    {"pin", ios, nullptr},
    {"pin_fill", ios, nullptr},
    {"play_circle", ios, nullptr},
    {"play_circle_fill", ios, nullptr},
    {"play_fill", ios, nullptr},
    {"play_rectangle", ios, nullptr},
    {"play_rectangle_fill", ios, nullptr},
    {"plus", ios, nullptr},
    {"rectangle_on_rectangle", ios, nullptr},
    {"repeat", ios, nullptr},
    {"scissors", ios, nullptr},
    {"search", ios, nullptr},
    {"shuffle", ios, nullptr},
    {"slider_horizontal_3", ios, nullptr},
    {"smiley", ios, nullptr},
    {"sparkles", ios, nullptr},
    {"sportscourt", ios, nullptr},
    {"square_grid_2x2", ios, nullptr},
    {"square_stack", ios, nullptr},
    {"star", ios, nullptr},
    {"tag", ios, nullptr},
    {"text_quote", ios, nullptr},
    {"timer", ios, nullptr},
    {"tray", ios, nullptr},
    {"tray_full_fill", ios, nullptr},
    {"trash", ios, nullptr},
    {"tv_music_note", ios, nullptr},
    {"waveform", ios, nullptr},
    {"wifi", ios, nullptr},
    {"xmark", ios, nullptr},
};

// Built once per process, on first call, as a function-local static; later calls only return it. A
// null ligature is replaced by the name itself, so a Glyph from the table never has a null
// ligature. QHash::insert replaces, so a name listed twice would keep its last row.
const QHash<QString, KavrelIcons::Glyph> &glyphTable()
{
    static const QHash<QString, KavrelIcons::Glyph> table = [] {
        QHash<QString, KavrelIcons::Glyph> t;
        for (const GlyphRow &row : kGlyphs) {
            const QString name = QString::fromLatin1(row.name);
            // For example, {"add", ios, "plus"} stores "add" as {ios, "plus"}, and {"airplane",
            // ios, nullptr} stores "airplane" as {ios, "airplane"}.
            t.insert(name, {row.set, row.ligature ? QString::fromLatin1(row.ligature) : name});
        }
        return t;
    }();
    return table;
}

// Built once, like glyphTable(), from the dotted symbol names to glyph names.
const QHash<QString, QString> &symbolTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const SymbolRow &row : kSymbols)
            t.insert(QString::fromLatin1(row.symbol), QString::fromLatin1(row.glyph));
        return t;
    }();
    return table;
}

} // namespace

// Looks up the exact name first, then the name with ".fill" taken out; anything else, including
// the empty string, gives "folder".
QString KavrelIcons::symbol(const QString &name)
{
    const auto &table = symbolTable();
    if (auto it = table.constFind(name); it != table.constEnd())
        return *it;
    // QString::remove drops every occurrence, not only a trailing one. For example, "heart.fill"
    // is not in the table; stripped it becomes "heart", which maps to "heart". "camera.fill"
    // becomes "camera", which maps to "photo_camera".
    QString plain = name;
    plain.remove(QStringLiteral(".fill"));
    if (auto it = table.constFind(plain); it != table.constEnd())
        return *it;
    return QStringLiteral("folder");
}

// Never fails: a name outside the table comes back as {Set::ios, name}, so the iOS-style font is
// asked for that exact text.
KavrelIcons::Glyph KavrelIcons::glyph(const QString &name)
{
    const auto &table = glyphTable();
    if (auto it = table.constFind(name); it != table.constEnd())
        return *it;
    return {Set::ios, name};
}

// Because glyph() always returns something, this is the only way to tell a listed name from the
// fallback.
bool KavrelIcons::known(const QString &name) { return glyphTable().contains(name); }

// For example, "school_outlined" is a material row and gives materialFamily. "home" and any
// unlisted name give iosFamily.
QString KavrelIcons::family(const QString &glyphName)
{
    return glyph(glyphName).set == Set::material ? materialFamily : iosFamily;
}

// For example, "home" gives "house", "folder" gives "folder", and an unlisted name gives itself.
QString KavrelIcons::ligature(const QString &glyphName) { return glyph(glyphName).ligature; }

// Follows kGlyphs row by row, so the names come in table order, grouped as the table groups them.
QStringList KavrelIcons::glyphNames()
{
    QStringList names;
    for (const GlyphRow &row : kGlyphs)
        names << QString::fromLatin1(row.name);
    return names;
}

// Follows kSymbols, so the list keeps the table's order, which the hash would lose.
QStringList KavrelIcons::symbolNames()
{
    QStringList names;
    for (const SymbolRow &row : kSymbols)
        names << QString::fromLatin1(row.symbol);
    return names;
}
