#pragma once

#include "data/Library.h"
#include "data/Video.h"

#include <QList>
#include <chrono>
#include <functional>

// One case per field of a video: its name as a member, the flag a change of it is told with, and a
// change to a value the video did not have. Tests walk these to check that every field is written
// and read back, carried or left out by backups, and that a rule's declared fields are the ones it
// reads.
struct VideoFieldCase
{
    const char *name;
    // None for what never changes once the video is made (its id and dates of adding and change).
    VideoFields flag;
    std::function<void(Video &)> change;
};

// The fields a video keeps besides its link and picture are exactly VideoInit's: the library file
// makes each record through it. This stops compiling when VideoInit gains a field; give the new one
// its case in videoFieldCases() and raise the count.
inline int videoInitFieldCount()
{
    VideoInit init;
    [[maybe_unused]] auto &[id, canonicalKey, source, title, isTitleCustom, author, authorUrl, summary, note, tags,
        aspectRatio, duration, isFavorite, isWatched, createdAt, updatedAt, lastOpenedAt, publishedAt, metadataState,
        fetchAttempts, categoryName, isCategoryManual, suggestedTags, classifiedAt, aiSummary, customCategory,
        folderIds]
        = init;
    return 27;
}

// Every field of Video: VideoInit's and the two the constructor takes (url, thumbnailUrl).
inline QList<VideoFieldCase> videoFieldCases()
{
    using namespace std::chrono_literals;
    // Whole seconds: backups keep no finer times.
    const auto later = [](DateTime time) { return std::chrono::floor<std::chrono::seconds>(time) + 3600s; };
    const auto earlier = [](DateTime time) { return std::chrono::floor<std::chrono::seconds>(time) - 24h * 30; };
    const DateTime fixed = *parseIsoDate(u"2021-02-03T04:05:06Z");
    return {
        {"id", {}, [](Video &v) { v.id = QStringLiteral("00000000-0000-4000-8000-0000000000aa"); }},
        {"url", VideoField::link, [](Video &v) { v.url = QStringLiteral("https://vimeo.com/76979871"); }},
        {"canonicalKey", VideoField::link, [](Video &v) { v.canonicalKey += QStringLiteral("-other"); }},
        {"source", VideoField::link,
            [](Video &v) { v.source = v.source == Source::tiktok ? Source::pinterest : Source::tiktok; }},
        {"title", VideoField::title, [](Video &v) { v.title += QStringLiteral(" (ещё)"); }},
        {"isTitleCustom", VideoField::title, [](Video &v) { v.isTitleCustom = !v.isTitleCustom; }},
        {"author", VideoField::author, [](Video &v) { v.author += QStringLiteral(" и другие"); }},
        {"authorUrl", VideoField::author,
            [](Video &v) { v.authorUrl = v.authorUrl.value_or(QString()) + QStringLiteral("/more"); }},
        {"summary", VideoField::text, [](Video &v) { v.summary += QStringLiteral(" Ещё."); }},
        {"aiSummary", VideoField::text, [](Video &v) { v.aiSummary += QStringLiteral(" Ещё."); }},
        {"note", VideoField::note, [](Video &v) { v.note += QStringLiteral(" 1:02"); }},
        {"tags", VideoField::tags, [](Video &v) { v.tags.append(QStringLiteral("extra")); }},
        {"suggestedTags", VideoField::tags, [](Video &v) { v.suggestedTags.append(QStringLiteral("extra")); }},
        {"thumbnailUrl", VideoField::thumbnail,
            [](Video &v) { v.thumbnailUrl = QStringLiteral("https://example.com/other.jpg"); }},
        {"aspectRatio", VideoField::shape, [](Video &v) { v.aspectRatio = v.aspectRatio == 1.25 ? 0.8 : 1.25; }},
        {"duration", VideoField::shape, [](Video &v) { v.duration = v.duration.value_or(0) + 61.5; }},
        {"isFavorite", VideoField::marks, [](Video &v) { v.isFavorite = !v.isFavorite; }},
        {"isWatched", VideoField::marks, [](Video &v) { v.isWatched = !v.isWatched; }},
        {"lastOpenedAt", VideoField::marks, [=](Video &v) { v.lastOpenedAt = later(v.lastOpenedAt.value_or(fixed)); }},
        {"metadataState", VideoField::metadata,
            [](Video &v) {
                v.metadataState
                    = v.metadataState == MetadataState::failed ? MetadataState::ready : MetadataState::failed;
            }},
        {"fetchAttempts", VideoField::metadata, [](Video &v) { ++v.fetchAttempts; }},
        {"publishedAt", VideoField::metadata, [=](Video &v) { v.publishedAt = later(v.publishedAt.value_or(fixed)); }},
        {"categoryName", VideoField::category,
            [](Video &v) {
                v.categoryName = v.categoryName == u"food" ? QStringLiteral("sound") : QStringLiteral("food");
            }},
        {"customCategory", VideoField::category, [](Video &v) { v.customCategory += QStringLiteral("Ещё"); }},
        {"isCategoryManual", VideoField::category, [](Video &v) { v.isCategoryManual = !v.isCategoryManual; }},
        {"classifiedAt", VideoField::category,
            [=](Video &v) { v.classifiedAt = later(v.classifiedAt.value_or(fixed)); }},
        {"folderIds", VideoField::folders,
            [](Video &v) { v.folderIds.append(QStringLiteral("F0000000-0000-4000-8000-0000000000ff")); }},
        {"createdAt", {}, [=](Video &v) { v.createdAt = earlier(v.createdAt); }},
        {"updatedAt", {}, [=](Video &v) { v.updatedAt = later(v.updatedAt); }},
    };
}

// A video with every field set to something other than what a fresh one has.
inline Video everyFieldSet()
{
    const DateTime when = *parseIsoDate(u"2024-03-04T05:06:07Z");
    VideoInit init;
    init.id = QStringLiteral("00000000-0000-4000-8000-000000000001");
    init.canonicalKey = QStringLiteral("youtube:dQw4w9WgXcQ");
    init.source = Source::youtube;
    init.title = QStringLiteral("Песня");
    init.isTitleCustom = true;
    init.author = QStringLiteral("Автор");
    init.authorUrl = QStringLiteral("https://www.youtube.com/@author");
    init.summary = QStringLiteral("О чём видео.");
    init.note = QStringLiteral("0:42 припев");
    init.tags = {QStringLiteral("music"), QStringLiteral("live")};
    init.aspectRatio = 1.5;
    init.duration = 212.5;
    init.isFavorite = true;
    init.isWatched = true;
    init.createdAt = when;
    init.updatedAt = when + std::chrono::hours(1);
    init.lastOpenedAt = when + std::chrono::hours(2);
    init.publishedAt = when - std::chrono::hours(24 * 10);
    init.metadataState = MetadataState::ready;
    init.fetchAttempts = 2;
    init.categoryName = QStringLiteral("sound");
    init.isCategoryManual = true;
    init.suggestedTags = {QStringLiteral("pop")};
    init.classifiedAt = when + std::chrono::hours(3);
    init.aiSummary = QStringLiteral("Кратко.");
    init.customCategory = QStringLiteral("Свадьбы");
    init.folderIds = {QStringLiteral("F0000000-0000-4000-8000-000000000001")};
    return Video(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"),
        QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"), std::move(init));
}
