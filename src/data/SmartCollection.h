#pragma once

#include "core/DateTime.h"
#include "data/Library.h"

#include <QString>
#include <array>
#include <optional>

class PlaybackPositions;
class Video;

// The collections the library picks by a rule on each video instead of the user filling them. The
// value is the collection's place in SmartCollections::table(), which is the order every screen
// offers them in.
enum class SmartCollection : quint8 { all, favorites, unwatched, recent, resume };

// All there is to one smart collection. Screens never spell a collection's title, glyph or rule
// themselves: they read it here.
struct SmartCollectionInfo
{
    SmartCollection value;
    // A stable English name for command lines ("smart:favorites").
    const char *key;
    // The title in Russian as written; title() gives it in the current language.
    const char16_t *label;
    // A Framework7 glyph name.
    const char *icon;
    // Whether the video belongs; `now` is what a rule about age counts from.
    bool (*matches)(const Video &video, DateTime now);
    // What the rule reads: a change told with no flag of these never moves a video in or out.
    // A rule may also read what no change touches (when a video was added).
    VideoFields fields;
    // Besides the library's menu: a row of its own on the folders overview, and one in the
    // sidebar's media section (under the music).
    bool onOverview;
    bool inSidebar;
    // The rule is where the user stopped watching, kept apart from the records: the videos with a
    // kept position belong (`matches` answers for none of them), the most recently watched first.
    bool byPosition = false;

    [[nodiscard]] QString title() const;
};

// The table of smart collections, one entry each, in the order they are offered.
class SmartCollections
{
public:
    static constexpr int count = 5;
    [[nodiscard]] static const std::array<SmartCollectionInfo, count> &table();
    [[nodiscard]] static const SmartCollectionInfo &of(SmartCollection value) { return table()[size_t(value)]; }
    // None for a key no collection has.
    [[nodiscard]] static std::optional<SmartCollection> fromKey(QStringView key);
    // Whether the video belongs to the collection, with the positions kept (none: none kept).
    [[nodiscard]] static bool contains(
        SmartCollection value, const Video &video, DateTime now, const PlaybackPositions *positions);
    // What any collection's rule reads, together.
    [[nodiscard]] static VideoFields fields();
};
