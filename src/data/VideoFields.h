#pragma once

#include <QFlags>
#include <QtGlobal>

// Which parts of a video a change touched, so listeners look only at what concerns them.
enum class VideoField : quint32 {
    title = 1u << 0, // title, isTitleCustom
    author = 1u << 1, // author, authorUrl
    text = 1u << 2, // summary, aiSummary
    note = 1u << 3,
    tags = 1u << 4, // tags, suggestedTags
    thumbnail = 1u << 5,
    shape = 1u << 6, // aspectRatio, duration
    marks = 1u << 7, // isFavorite, isWatched, lastOpenedAt
    metadata = 1u << 8, // metadataState, fetchAttempts, publishedAt
    category = 1u << 9, // categoryName, customCategory, isCategoryManual, classifiedAt
    folders = 1u << 10, // folderIds
    link = 1u << 11, // url, canonicalKey, source
    all = 0xffffu,
};
Q_DECLARE_FLAGS(VideoFields, VideoField)
Q_DECLARE_OPERATORS_FOR_FLAGS(VideoFields)
