/*
 * Builds, reads and writes the saved-link record. The constructor fills whatever VideoInit leaves
 * out, parsing the link at most once to derive the canonical key, source and aspect ratio.
 * fromJson walks a JSON object into RecordFields over kKeys, and fromFields turns those fields
 * back into a VideoInit. Titles, category keys and icons are worked out on each call; only the
 * folded search text is cached, until touch or forgetSearchText clears it.
 */
#include "data/Video.h"

#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "data/NewId.h"
#include "data/RecordFields.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr double kVertical = 0.5625;
constexpr double kWide = 1.7777777777777777;
constexpr double kPin = 0.6666666666666666;
} // namespace

// A vertical link wins over the source: a Pinterest link that LinkParser::isVertical accepts gives
// kVertical, not kPin. Any source not listed, web among them, gets kWide, the same value as the
// header's 16.0 / 9.0 default.
double Video::defaultAspectRatio(const Link &link, Source source)
{
    if (LinkParser::isVertical(link))
        return kVertical;
    switch (source) {
    case Source::instagram:
    case Source::tiktok:
    case Source::threads: return kVertical;
    case Source::pinterest: return kPin;
    default: return kWide;
    }
}

Video::Video(QString url_, std::optional<QString> thumbnailUrl_, VideoInit init)
    : id(init.id ? std::move(*init.id) : newId()), url(std::move(url_)), title(std::move(init.title)),
      isTitleCustom(init.isTitleCustom), author(std::move(init.author)), authorUrl(std::move(init.authorUrl)),
      summary(std::move(init.summary)), note(std::move(init.note)), tags(std::move(init.tags)),
      thumbnailUrl(std::move(thumbnailUrl_)), duration(init.duration), isFavorite(init.isFavorite),
      isWatched(init.isWatched), lastOpenedAt(init.lastOpenedAt), publishedAt(init.publishedAt),
      metadataState(init.metadataState), fetchAttempts(init.fetchAttempts), categoryName(std::move(init.categoryName)),
      isCategoryManual(init.isCategoryManual), suggestedTags(std::move(init.suggestedTags)),
      classifiedAt(init.classifiedAt), aiSummary(std::move(init.aiSummary)),
      customCategory(std::move(init.customCategory)), folderIds(std::move(init.folderIds))
{
    // Both stamps come from one clock reading, so a new record has createdAt exactly equal to
    // updatedAt.
    const DateTime now = nowUtc();
    createdAt = init.createdAt.value_or(now);
    updatedAt = init.updatedAt.value_or(now);

    // Defaults that depend on the link are only worked out when they are needed.
    std::optional<Link> link;
    // The link is parsed only when at least one of the three link-derived values is missing; a
    // record read back with all three set never calls Link::parse.
    if (!init.canonicalKey || !init.source || !init.aspectRatio)
        link = Link::parse(url);
    // When the link does not parse, the key falls back to the raw url, while source and
    // aspectRatio keep their member defaults.
    if (init.canonicalKey)
        canonicalKey = std::move(*init.canonicalKey);
    else if (link)
        canonicalKey = LinkParser::canonicalKey(*link);
    else
        canonicalKey = url;
    if (init.source)
        source = *init.source;
    else if (link)
        source = Sources::detect(*link);
    // Runs after source is settled because defaultAspectRatio reads it; moved earlier, it would
    // use Source::web for every record without a stored ratio.
    if (init.aspectRatio)
        aspectRatio = *init.aspectRatio;
    else if (link)
        aspectRatio = defaultAspectRatio(*link, source);
}

// Called after fields are edited in place: the search text and the frozen copy are both built from
// field values, so either one kept would show the old values.
void Video::touch()
{
    updatedAt = nowUtc();
    m_searchText.reset();
    m_frozen.copy.reset();
}

// Tries the stored title first, then a localized phrase naming the source, then the host for plain
// web links, and last the raw url when the link has no host or does not parse.
QString Video::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    if (source != Source::web)
        return trf(QStringLiteral("Видео из {app}"), {{QStringLiteral("app"), Sources::displayName(source)}});
    if (const auto link = uri(); link && !link->host().isEmpty())
        return link->host();
    return url;
}

// The prefix keeps a custom category apart from a built-in one of the same text: customCategory
// "sound" gives "custom:sound", not "sound".
QString Video::categoryKey() const
{
    if (!customCategory.isEmpty())
        return QStringLiteral("custom:") + customCategory;
    return categoryName;
}

std::optional<ItemCategory> Video::category() const { return ItemCategories::fromName(categoryName); }

void Video::setCategory(ItemCategory value) { categoryName = ItemCategories::name(value); }

std::optional<QString> Video::categoryTitle() const
{
    if (!customCategory.isEmpty())
        return customCategory;
    if (const auto value = category())
        return ItemCategories::title(*value);
    return std::nullopt;
}

QString Video::categoryIcon() const
{
    const auto value = category();
    if (!customCategory.isEmpty() || !value)
        return QStringLiteral("sparkles");
    return ItemCategories::icon(*value);
}

// A custom category hides the built-in one, so a record with categoryName "sound" stops counting
// as music once customCategory is set.
bool Video::isMusic() const { return customCategory.isEmpty() && categoryName == u"sound"; }

// Example: a ratio of 0.5625 is laid out at 0.75, a 2.4 panorama at kWide; ratios in between pass
// unchanged.
double Video::gridAspect() const { return std::clamp(aspectRatio, 0.75, kWide); }

const QString &Video::searchText() const
{
    // Built once and kept in the mutable m_searchText, so const callers can fill it. Joining with
    // a newline keeps the last word of one field apart from the first word of the next.
    if (!m_searchText) {
        const auto link = uri();
        const QStringList parts = {title,
                                   author,
                                   summary,
                                   note,
                                   tags.join(u' '),
                                   aiSummary,
                                   Sources::displayName(source),
                                   link ? link->host() : QString(),
                                   categoryTitle().value_or(QString()),
                                   customCategory};
        m_searchText = Fmt::fold(parts.join(u'\n'));
    }
    return *m_searchText;
}

namespace {

constexpr std::string_view kKeys[] = {"id", "url", "canonicalKey", "platform", "title", "isTitleCustom", "author",
    "authorURL", "summary", "note", "tags", "thumbnailURL", "aspectRatio", "duration", "isFavorite", "isWatched",
    "createdAt", "updatedAt", "lastOpenedAt", "publishedAt", "metadataState", "fetchAttempts", "category",
    "categoryManual", "suggestedTags", "classifiedAt", "aiSummary", "customCategory", "folderIDs"};

// Being consteval, each key("...") in fromFields is settled at compile time, so reading a record
// runs no string search over the key names.
consteval int key(std::string_view name) { return RecordFields::slot(kKeys, name); }

} // namespace

std::span<const std::string_view> Video::jsonKeys() { return kKeys; }

std::optional<Video> Video::fromJson(const rapidjson::Value &object, int number)
{
    RecordFields fields(kKeys, "video");
    fields.setNumber(number);
    object.Accept(fields);
    return fromFields(fields);
}

std::optional<Video> Video::fromFields(const RecordFields &f)
{
    // A record without a usable link is passed over before any of its values is looked at.
    const auto url = f.rawText(key("url"));
    if (!url)
        return std::nullopt;
    QString text = QString::fromUtf8(url->data(), qsizetype(url->size()));
    if (!Link::hasHost(text))
        return std::nullopt;

    VideoInit init;
    init.id = f.text(key("id"));
    init.canonicalKey = f.text(key("canonicalKey"));
    // Only a present platform is mapped; without one, source stays empty and the constructor
    // detects it from the link.
    if (const auto platform = f.sharedText(key("platform")))
        init.source = Sources::fromName(*platform);
    init.title = f.text(key("title")).value_or(QString());
    init.isTitleCustom = f.boolean(key("isTitleCustom")).value_or(false);
    init.author = f.sharedText(key("author")).value_or(QString());
    init.authorUrl = f.sharedText(key("authorURL"));
    init.summary = f.text(key("summary")).value_or(QString());
    init.note = f.text(key("note")).value_or(QString());
    init.tags = f.sharedTextList(key("tags")).value_or(QStringList());
    auto thumbnail = f.text(key("thumbnailURL"));
    // An absent ratio stays empty so the constructor derives one from the link and source; a
    // stored ratio is kept as it is.
    init.aspectRatio = f.number(key("aspectRatio"));
    init.duration = f.number(key("duration"));
    init.isFavorite = f.boolean(key("isFavorite")).value_or(false);
    init.isWatched = f.boolean(key("isWatched")).value_or(false);
    init.createdAt = f.date(key("createdAt"));
    init.updatedAt = f.date(key("updatedAt"));
    init.lastOpenedAt = f.date(key("lastOpenedAt"));
    init.publishedAt = f.date(key("publishedAt"));
    if (const auto state = f.sharedText(key("metadataState")))
        init.metadataState = metadataStateFromName(*state);
    const long long attempts = f.integer(key("fetchAttempts")).value_or(0);
    // Clamped before narrowing, so an out-of-range count saturates: 5000000000 becomes INT_MAX
    // (2147483647) rather than a wrapped value.
    init.fetchAttempts = int(std::clamp<long long>(attempts, INT_MIN, INT_MAX));
    init.categoryName = f.sharedText(key("category")).value_or(QString());
    init.isCategoryManual = f.boolean(key("categoryManual")).value_or(false);
    init.suggestedTags = f.sharedTextList(key("suggestedTags")).value_or(QStringList());
    init.classifiedAt = f.date(key("classifiedAt"));
    init.aiSummary = f.text(key("aiSummary")).value_or(QString());
    init.customCategory = f.sharedText(key("customCategory")).value_or(QString());
    init.folderIds = f.sharedTextList(key("folderIDs")).value_or(QStringList());
    return Video(std::move(text), std::move(thumbnail), std::move(init));
}

// Writes every name of kKeys in the same order; a field added here needs its name in kKeys as
// well, or fromFields cannot read it back.
void Video::toJson(JsonWriter &w) const
{
    w.StartObject();
    w.Key("id");
    writeText(w, id);
    w.Key("url");
    writeText(w, url);
    w.Key("canonicalKey");
    writeText(w, canonicalKey);
    w.Key("platform");
    writeText(w, Sources::name(source));
    w.Key("title");
    writeText(w, title);
    w.Key("isTitleCustom");
    w.Bool(isTitleCustom);
    w.Key("author");
    writeText(w, author);
    w.Key("authorURL");
    writeOptionalText(w, authorUrl);
    w.Key("summary");
    writeText(w, summary);
    w.Key("note");
    writeText(w, note);
    w.Key("tags");
    writeTextList(w, tags);
    w.Key("thumbnailURL");
    writeOptionalText(w, thumbnailUrl);
    w.Key("aspectRatio");
    // JSON has no NaN or infinity; a broken ratio is written as the common one.
    writeReal(w, std::isfinite(aspectRatio) ? aspectRatio : kWide);
    w.Key("duration");
    // A missing or non-finite duration is written as null rather than as a number.
    if (duration && std::isfinite(*duration))
        writeReal(w, *duration);
    else
        w.Null();
    w.Key("isFavorite");
    w.Bool(isFavorite);
    w.Key("isWatched");
    w.Bool(isWatched);
    w.Key("createdAt");
    writeDate(w, createdAt);
    w.Key("updatedAt");
    writeDate(w, updatedAt);
    w.Key("lastOpenedAt");
    writeOptionalDate(w, lastOpenedAt);
    w.Key("publishedAt");
    writeOptionalDate(w, publishedAt);
    w.Key("metadataState");
    writeText(w, metadataStateName(metadataState));
    w.Key("fetchAttempts");
    w.Int(fetchAttempts);
    w.Key("category");
    writeText(w, categoryName);
    w.Key("categoryManual");
    w.Bool(isCategoryManual);
    w.Key("suggestedTags");
    writeTextList(w, suggestedTags);
    w.Key("classifiedAt");
    writeOptionalDate(w, classifiedAt);
    w.Key("aiSummary");
    writeText(w, aiSummary);
    w.Key("customCategory");
    writeText(w, customCategory);
    w.Key("folderIDs");
    writeTextList(w, folderIds);
    w.EndObject();
}
