/*
 * Extracts the content id and kind from a prepared link, with one rule set per source. ofPrepared
 * dispatches on the detected source to a per-source method. Each method reads the path through
 * Segments, which holds the segments as written and lower-cased copies so markers match in any
 * case while ids keep theirs. Some methods also read query parameters, and all check candidates
 * with the character-class helpers below. A method returns nullopt when the link names no single
 * item (share links, collections, profiles), so callers can fall back to resolution or generic
 * handling.
 */
#include "core/LinkIdentity.h"

#include "core/Hosts.h"
#include "core/Link.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Explicit ASCII ranges keep non-ASCII letters out, which a Unicode letter test would let through.
bool isTokenChar(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'-';
}
bool isHexChar(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An empty view is not digits, so a missing segment never passes as a numeric id.
bool isDigits(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

// min is a length floor; an empty string passes only when min is zero.
bool isToken(QStringView s, qsizetype min)
{
    return s.size() >= min && std::all_of(s.begin(), s.end(), isTokenChar);
}

bool isHex(QStringView s, qsizetype min)
{
    return s.size() >= min && std::all_of(s.begin(), s.end(), isHexChar);
}

// Takes the leading run of digits and ignores what follows. With min 8, "12345678abc" gives
// "12345678", while "1234567x" (seven digits) and "" give nullopt.
std::optional<QString> digitsPrefix(QStringView s, qsizetype min)
{
    qsizetype n = 0;
    while (n < s.size() && isAsciiDigit(s[n]))
        ++n;
    if (n < min || n == 0)
        return std::nullopt;
    return s.left(n).toString();
}

// A whole number written with an optional sign.
bool isWholeNumber(QStringView s)
{
    // Only one sign is stripped: "-123" and "+5" pass, but "--1" and "-" do not.
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        s = s.mid(1);
    return isDigits(s);
}

// Only the first 11 characters are checked and returned, so a trailing "&x" or "?t=1" after the id
// is ignored; strings of 10 or fewer characters are rejected by the size test.
std::optional<QString> youTubeId(QStringView s)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    if (s.size() <= 10)
        return std::nullopt;
    const QString head = s.left(11).toString();
    if (!pattern.match(head).hasMatch())
        return std::nullopt;
    return head;
}

// The pattern is unanchored, so it finds "video-1_2" or "clip5_6" anywhere in the text: group 1 is
// the word, group 2 the owner with its sign, and group 3 the item number.
const QRegularExpression &vkVideoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((video|clip)(-?\d+)_(\d+))"));
    return pattern;
}

// The segments of a link as the rules read them: as written, and lower-cased for the markers.
struct Segments
{
    QStringList parts;
    // lower[i] is always parts[i].toLower(); both lists must keep the same length and order, which
    // telegram relies on when it drops the first of each.
    QStringList lower;

    explicit Segments(const Link &link) : parts(link.parts())
    {
        lower.reserve(parts.size());
        for (const QString &part : parts)
            lower.append(part.toLower());
    }
    [[nodiscard]] qsizetype size() const { return parts.size(); }
    // Returns an empty string when there are no segments, so comparisons with it simply fail.
    [[nodiscard]] QString firstLower() const { return lower.value(0); }
    // The segment that follows the first one equal to marker (lower-cased), if any.
    [[nodiscard]] std::optional<QString> after(QStringView marker) const
    {
        const qsizetype at = lower.indexOf(marker);
        // A marker in the last segment has nothing after it.
        if (at < 0 || at + 1 >= parts.size())
            return std::nullopt;
        return parts[at + 1];
    }
};

} // namespace

// Plain web links have no id rules and yield nullopt.
std::optional<Identity> LinkIdentity::ofPrepared(const Link &link)
{
    switch (Sources::detect(link)) {
    case Source::youtube: return youtube(link);
    case Source::instagram: return instagram(link);
    case Source::tiktok: return tiktok(link);
    case Source::vimeo: return vimeo(link);
    case Source::x: return x(link);
    case Source::facebook: return facebook(link);
    case Source::vk: return vk(link);
    case Source::rutube: return rutube(link);
    case Source::twitch: return twitch(link);
    case Source::pinterest: return pinterest(link);
    case Source::reddit: return reddit(link);
    case Source::telegram: return telegram(link);
    case Source::dzen: return dzen(link);
    case Source::threads: return threads(link);
    case Source::dailymotion: return dailymotion(link);
    case Source::web: break;
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::youtube(const Link &link)
{
    const Segments s(link);
    // On the short host the id is the first path segment.
    if (link.host() == Hosts::youTubeShort) {
        if (auto id = youTubeId(s.parts.value(0)))
            return Identity(Source::youtube, *id, LinkKind::video);
        return std::nullopt;
    }
    // The v parameter is tried before the path; /live?v=… is marked as live.
    if (const auto v = link.parameter(u"v")) {
        if (auto id = youTubeId(*v))
            return Identity(Source::youtube, *id, s.firstLower() == u"live" ? LinkKind::live : LinkKind::video);
    }
    // Markers are tried in this order and the first one followed by a valid id wins; for example,
    // /shorts/ID gives a short and /embed/ID gives a video.
    static const std::pair<QStringView, LinkKind> markers[] = {
        {u"shorts", LinkKind::short_},
        {u"live", LinkKind::live},
        {u"embed", LinkKind::video},
        {u"v", LinkKind::video},
        {u"e", LinkKind::video},
        {u"watch", LinkKind::video},
    };
    for (const auto &[marker, kind] : markers) {
        const auto next = s.after(marker);
        if (!next)
            continue;
        // A playlist player or a channel's live stream names no video.
        const QString lowered = next->toLower();
        if (lowered == u"videoseries" || lowered == u"live_stream")
            continue;
        if (auto id = youTubeId(*next))
            return Identity(Source::youtube, *id, kind);
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::instagram(const Link &link)
{
    const Segments s(link);
    // Share links and stories yield no identity; needsResolution treats /share links as needing
    // resolution.
    if (s.firstLower() == u"share" || s.firstLower() == u"stories")
        return std::nullopt;
    static const std::pair<QStringView, LinkKind> markers[]
        = {{u"reel", LinkKind::short_}, {u"reels", LinkKind::short_}, {u"p", LinkKind::post}, {u"tv", LinkKind::video}};
    for (const auto &[marker, kind] : markers) {
        // Deeper in the path the marker belongs to something else (an audio page, a profile's tab).
        const qsizetype at = s.lower.indexOf(marker);
        // at is at most 1, which allows /p/ID and /name/reel/ID.
        if (at < 0 || at > 1 || at + 1 >= s.size())
            continue;
        const QString &next = s.parts[at + 1];
        // A segment shorter than five characters is not taken as an id.
        if (s.lower[at + 1] == u"audio" || next.size() < 5)
            continue;
        if (isToken(next, 1))
            return Identity(Source::instagram, next, kind);
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::tiktok(const Link &link)
{
    // The vm. and vt. short hosts yield no identity, and needsResolution treats them as short
    // links.
    if (link.host() == QStringLiteral("vm.") + Hosts::tikTok || link.host() == QStringLiteral("vt.") + Hosts::tikTok)
        return std::nullopt;
    const Segments s(link);
    if (s.firstLower() == u"t")
        return std::nullopt;
    // video and photo may follow a user segment, as in /@name/video/…; only the leading digits
    // count, and there must be at least eight.
    if (const auto next = s.after(u"video")) {
        if (auto digits = digitsPrefix(*next, 8))
            return Identity(Source::tiktok, *digits, LinkKind::short_);
    }
    if (const auto next = s.after(u"photo")) {
        if (auto digits = digitsPrefix(*next, 8))
            return Identity(Source::tiktok, *digits, LinkKind::photo);
    }
    // Takes the first later segment that starts with 8 or more digits; in /embed/v2/7123456789,
    // "v2" is skipped because it has no leading digits.
    if (s.firstLower() == u"v" || s.firstLower() == u"embed" || s.firstLower() == u"player") {
        for (qsizetype i = 1; i < s.size(); ++i)
            if (auto digits = digitsPrefix(s.parts[i], 8))
                return Identity(Source::tiktok, *digits, LinkKind::short_);
    }
    // Some share links carry the id only in the query; item_id is checked before share_item_id.
    auto item = link.parameter(u"item_id");
    if (!item)
        item = link.parameter(u"share_item_id");
    if (item) {
        if (auto digits = digitsPrefix(*item, 8))
            return Identity(Source::tiktok, *digits, LinkKind::short_);
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::vimeo(const Link &link)
{
    const Segments s(link);
    qsizetype at = -1;
    // Scans from the end for the last all-digit segment, so /channels/name/123 picks 123.
    for (qsizetype i = s.size() - 1; i >= 0 && at < 0; --i)
        if (isDigits(s.parts[i]))
            at = i;
    if (at < 0)
        return std::nullopt;
    // "/showcase/123" and the like name a collection, not a video.
    static const QStringList collections
        = {u"showcase"_qs, u"album"_qs, u"channels"_qs, u"groups"_qs, u"categories"_qs, u"user"_qs, u"ondemand"_qs};
    // A collection is rejected only when its number is the second segment; /showcase/1/video/22
    // picks 22 and passes.
    if (at == 1 && collections.contains(s.firstLower()))
        return std::nullopt;
    auto hash = link.parameter(u"h");
    // The hash comes from h= or, failing that, from the segment after the id when it is 6 or more
    // hex characters; /123/abcdef12 gives the hash abcdef12.
    if (!hash && at + 1 < s.size() && isHex(s.parts[at + 1], 6))
        hash = s.parts[at + 1];
    return Identity(Source::vimeo, s.parts[at], LinkKind::video, hash);
}

std::optional<Identity> LinkIdentity::x(const Link &link)
{
    const Segments s(link);
    qsizetype at = -1;
    // Uses the first status or statuses segment; the segment after it must start with 5 or more
    // digits, as in /name/status/12345?s=20.
    for (qsizetype i = 0; i < s.size() && at < 0; ++i)
        if (s.lower[i] == u"status" || s.lower[i] == u"statuses")
            at = i;
    if (at < 0 || at + 1 >= s.size())
        return std::nullopt;
    if (auto digits = digitsPrefix(s.parts[at + 1], 5))
        return Identity(Source::x, *digits, LinkKind::post);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::facebook(const Link &link)
{
    const Segments s(link);
    // Share links and the short video host yield no identity and are left to needsResolution.
    if (s.firstLower() == u"share" || link.host() == Hosts::facebookVideoShort)
        return std::nullopt;
    // v= is tried first, then video_id=; only the leading digits are kept, and there must be at
    // least five.
    auto video = link.parameter(u"v");
    if (!video)
        video = link.parameter(u"video_id");
    if (video) {
        if (auto digits = digitsPrefix(*video, 5))
            return Identity(Source::facebook, *digits, LinkKind::video);
    }
    if (const qsizetype at = s.lower.indexOf(u"videos"); at >= 0) {
        // Under /videos/ the id is the last all-digit segment of 5 or more digits, scanning back,
        // so in /page/videos/title/12345 the title segment is passed over.
        for (qsizetype i = s.size() - 1; i > at; --i)
            if (isDigits(s.parts[i]) && s.parts[i].size() >= 5)
                return Identity(Source::facebook, s.parts[i], LinkKind::video);
    }
    if (const auto next = s.after(u"reel")) {
        if (auto digits = digitsPrefix(*next, 5))
            return Identity(Source::facebook, *digits, LinkKind::short_);
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::vk(const Link &link)
{
    // A video opened over a feed or a wall keeps its id in "z" or "w" while the path names the page.
    const std::optional<QString> texts[] = {link.path(), link.parameter(u"z"), link.parameter(u"w")};
    for (const auto &text : texts) {
        if (!text)
            continue;
        // The path is tried first, then z, then w, and the first match wins; /video-12_34 gives
        // "-12_34", and a clip marks the result as a short.
        const QRegularExpressionMatch match = vkVideoPattern().match(*text);
        if (match.hasMatch()) {
            const LinkKind kind = match.captured(1) == u"clip" ? LinkKind::short_ : LinkKind::video;
            return Identity(Source::vk, match.captured(2) + u'_' + match.captured(3), kind);
        }
    }
    const Segments s(link);
    // The player form /video_ext.php?oid=-12&id=34 gives the same "-12_34" id and keeps hash= for
    // the embed.
    if (s.firstLower() == u"video_ext.php") {
        const auto owner = link.parameter(u"oid");
        const auto id = link.parameter(u"id");
        if (owner && id && isWholeNumber(*owner) && isWholeNumber(*id))
            return Identity(Source::vk, *owner + u'_' + *id, LinkKind::video, link.parameter(u"hash"));
    }
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::rutube(const Link &link)
{
    const Segments s(link);
    // The id is the first segment of exactly 32 hex characters. It is lower-cased so that case
    // variants give one id.
    const auto found = std::find_if(
        s.parts.begin(), s.parts.end(), [](const QString &part) { return part.size() == 32 && isHex(part, 32); });
    if (found == s.parts.end())
        return std::nullopt;
    // A shorts segment anywhere makes the kind a short; a leading live segment makes it live.
    LinkKind kind = LinkKind::video;
    if (s.lower.contains(u"shorts"))
        kind = LinkKind::short_;
    else if (s.firstLower() == u"live")
        kind = LinkKind::live;
    // p= is kept as the hash, and the embed writes it back as p=.
    return Identity(Source::rutube, found->toLower(), kind, link.parameter(u"p"));
}

std::optional<Identity> LinkIdentity::twitch(const Link &link)
{
    const Segments s(link);
    // On the clips host the slug is the first segment or, under /embed, the clip parameter.
    if (link.host() == QStringLiteral("clips.") + Hosts::twitch) {
        const auto candidate = s.firstLower() == u"embed" ? link.parameter(u"clip") : s.parts.value(0);
        if (candidate && isToken(*candidate, 3))
            return Identity(Source::twitch, *candidate, LinkKind::clip);
        return std::nullopt;
    }
    if (const auto next = s.after(u"videos")) {
        if (auto digits = digitsPrefix(*next, 3))
            return Identity(Source::twitch, *digits, LinkKind::video);
    }
    // On the main host, /channel/clip/slug also names a clip.
    if (s.size() >= 3 && s.lower[1] == u"clip" && isToken(s.parts[2], 3))
        return Identity(Source::twitch, s.parts[2], LinkKind::clip);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::pinterest(const Link &link)
{
    const auto next = Segments(link).after(u"pin");
    if (!next)
        return std::nullopt;
    // Pin addresses may carry a title slug: "some-title--123456".
    const qsizetype cut = next->lastIndexOf(u"--");
    // Everything after the last "--" is kept; without one, the whole segment must be the id, at
    // least 6 token characters.
    const QString piece = cut < 0 ? *next : next->mid(cut + 2);
    if (isToken(piece, 6))
        return Identity(Source::pinterest, piece, LinkKind::post);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::reddit(const Link &link)
{
    const Segments s(link);
    // On the short host the id is the first segment; elsewhere it follows comments, as in
    // /r/sub/comments/abc12/title, and it is lower-cased.
    const auto candidate = link.host() == Hosts::redditShort ? std::optional(s.parts.value(0)) : s.after(u"comments");
    if (candidate && isToken(*candidate, 5))
        return Identity(Source::reddit, candidate->toLower(), LinkKind::post);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::telegram(const Link &link)
{
    Segments s(link);
    // "/s/channel/123" is the web preview of "/channel/123".
    if (s.firstLower() == u"s") {
        // Both lists are trimmed together so that index i stays aligned in each.
        s.parts.removeFirst();
        s.lower.removeFirst();
    }
    // A private channel, /c/123/45, gives "c/123/45"; this is tested before the public form, whose
    // name would never match "c" anyway.
    if (s.size() >= 3 && s.lower[0] == u"c" && isDigits(s.parts[1]) && isDigits(s.parts[2]))
        return Identity(Source::telegram, u"c/"_qs + s.parts[1] + u'/' + s.parts[2], LinkKind::post);
    // A public channel, /name/45 with a name of 4 or more token characters, gives "name/45" with
    // the name lower-cased.
    if (s.size() >= 2 && isToken(s.parts[0], 4) && isDigits(s.parts[1]))
        return Identity(Source::telegram, s.lower[0] + u'/' + s.parts[1], LinkKind::post);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::dzen(const Link &link)
{
    const Segments s(link);
    // Only /video/watch/ID and /shorts/ID are accepted, with ids of 8 or more token characters.
    if (s.size() >= 3 && s.lower[0] == u"video" && s.lower[1] == u"watch" && isToken(s.parts[2], 8))
        return Identity(Source::dzen, s.parts[2], LinkKind::video);
    if (s.size() >= 2 && s.lower[0] == u"shorts" && isToken(s.parts[1], 8))
        return Identity(Source::dzen, s.parts[1], LinkKind::short_);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::threads(const Link &link)
{
    // The segment after post must have 5 or more token characters.
    const auto next = Segments(link).after(u"post");
    if (next && isToken(*next, 5))
        return Identity(Source::threads, *next, LinkKind::post);
    return std::nullopt;
}

std::optional<Identity> LinkIdentity::dailymotion(const Link &link)
{
    const Segments s(link);
    std::optional<QString> candidate;
    // On the short host the candidate is the first segment; on a geo. host it is the video
    // parameter; elsewhere it is the segment after video.
    if (link.host() == Hosts::dailymotionShort)
        candidate = s.parts.value(0);
    else if (const auto video = link.parameter(u"video"); link.host().startsWith(u"geo.") && video)
        candidate = video;
    else
        candidate = s.after(u"video");
    if (!candidate)
        return std::nullopt;
    // "/video/x8abc12_some-title": the id ends at the first underscore.
    const QString id = candidate->left(candidate->indexOf(u'_') < 0 ? candidate->size() : candidate->indexOf(u'_'));
    // Only letters and digits are allowed here, although isTokenChar also admits '_' and '-'; an
    // id shorter than five, such as "ab1", fails.
    const bool alphanumeric
        = std::all_of(id.begin(), id.end(), [](QChar c) { return isTokenChar(c) && c != u'_' && c != u'-'; });
    if (id.size() >= 5 && alphanumeric)
        return Identity(Source::dailymotion, id, LinkKind::video);
    return std::nullopt;
}
