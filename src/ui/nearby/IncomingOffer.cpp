/*
 * Turns an incoming transfer into the plain map the incoming sheet shows. describe() builds the
 * header values and up to shownRows rows, and row() makes each row from one record. A record's URL
 * is parsed into a Video that lives only inside row(), and that Video supplies the row's display
 * title, thumbnail, letterbox test and source icon. hasLinks() tells whether any record carries a
 * URL.
 */
#include "nearby/IncomingOffer.h"

#include "nearby/DeviceIcon.h"
#include "app/Nav.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/Link.h"
#include "core/LinkParser.h"
#include "core/Source.h"
#include "data/Library.h"
#include "data/Video.h"
#include "library/VideoListModel.h"

namespace {

QVariantMap row(const TransferRecord &record)
{
    QVariantMap row;
    const QString &url = record.url;
    const std::optional<TransferFile> &file = record.file;
    std::optional<Video> preview;
    // A preview is built only when the URL parses and has a non-empty host; otherwise the row
    // shows the bare URL and empty preview fields.
    if (const auto link = Link::parse(url); link && !link->host().isEmpty()) {
        VideoInit init;
        init.title = record.title;
        init.metadataState = MetadataState::ready;
        preview.emplace(link->toString(), LinkParser::youTubeThumbnail(*link), std::move(init));
    }
    // A file's name and size, joined by a dot, win over any link title; without a file the
    // preview's display title is shown, else the raw URL.
    if (file)
        row[QStringLiteral("text")] = file->name + QStringLiteral(" · ") + Fmt::fileSize(file->size);
    else
        row[QStringLiteral("text")] = preview ? preview->displayTitle() : url;
    row[QStringLiteral("preview")] = preview.has_value();
    // An absent thumbnail URL becomes an empty string, and the letterbox test below is given that
    // same string.
    const QString thumbnail = preview ? preview->thumbnailUrl.value_or(QString()) : QString();
    row[QStringLiteral("thumbnail")] = thumbnail;
    row[QStringLiteral("letterboxed")]
        = preview && VideoListModel::isLetterboxed(thumbnail, preview->aspectRatio, preview->url);
    row[QStringLiteral("sourceIcon")] = preview ? Sources::icon(preview->source) : QString();
    return row;
}

} // namespace

QVariantMap IncomingOffer::describe(const IncomingTransfer &transfer)
{
    const QList<TransferRecord> all = transfer.records();
    QVariantList rows;
    // At most shownRows rows are described: with 6 records, records 0 to 3 get rows and the rest
    // are only counted.
    for (qsizetype i = 0; i < std::min<qsizetype>(shownRows, all.size()); ++i)
        rows.append(row(all[i]));
    const qint64 totalBytes = transfer.totalBytes();
    // Negative when there are fewer records than shownRows, and only a positive count yields the
    // more text: 6 records give 2.
    const qsizetype more = all.size() - shownRows;
    return {
        {QStringLiteral("name"), transfer.name},
        {QStringLiteral("deviceIcon"), DeviceIcon::of(transfer.os)},
        // The sender chooses its name: it goes in last, so nothing in it is taken for a placeholder.
        {QStringLiteral("title"),
            trf(QStringLiteral("«{name}» хочет передать {videos}"),
                {{QStringLiteral("videos"), Fmt::items(all.size())}, {QStringLiteral("name"), transfer.name}})},
        {QStringLiteral("sizeText"), totalBytes > 0 ? Fmt::fileSize(totalBytes) : QString()},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("moreText"),
            more > 0 ? trf(QStringLiteral("и ещё {n}"), {{QStringLiteral("n"), QString::number(more)}}) : QString()},
    };
}

bool IncomingOffer::hasLinks(const IncomingTransfer &transfer)
{
    const QList<TransferRecord> all = transfer.records();
    // A record with an empty URL, a file alone, doesn't count as a link.
    return std::any_of(all.begin(), all.end(), [](const TransferRecord &record) { return !record.url.isEmpty(); });
}
