// Feeds arbitrary answers to the metadata readers (and the link check's) the way the fetcher does: as a JSON answer to
// the oEmbed and site-API readers (when it is no larger than a JSON answer may be), as YouTube's
// watch page (no larger than a page may be) and as any site's page (cut where the fetcher cuts
// it). Aborts when a property the fetcher relies on breaks: a text without a character reference
// unescapes to itself.

#include "data/JsonParse.h"
#include "services/metadata/LinkVerdicts.h"
#include "services/metadata/MetadataParsers.h"
#include "services/web/Http.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// What the fetcher keeps of an ordinary page.
constexpr qsizetype kPageCut = 600000;

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property broken: %s\n  %s\n", what, qUtf8Printable(detail.left(2000)));
    std::abort();
}

void readJson(const char *data, size_t size)
{
    if (qsizetype(size) > Http::jsonBytes)
        return;
    rapidjson::Document doc;
    if (JsonParse::parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(doc, data, size)
            .IsError()
        || !doc.IsObject())
        return;
    for (const auto reader :
        {&MetadataParsers::fromOEmbed, &MetadataParsers::fromRutube, &MetadataParsers::fromDailymotion}) {
        try {
            (void)reader(doc);
        } catch (const MetadataParsers::TypeError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    readJson(bytes, size);

    if (qsizetype(size) <= Http::pageBytes) {
        (void)MetadataParsers::fromYouTubePage(QString::fromUtf8(bytes, qsizetype(size)));
        // The link check reads the same page, and the site APIs' answers, for a verdict.
        const QByteArray answer = QByteArray::fromRawData(bytes, qsizetype(size));
        (void)LinkVerdicts::fromYouTubePage(answer);
        (void)LinkVerdicts::fromRutube(answer);
        (void)LinkVerdicts::fromDailymotion(answer);
    }

    const QString page = QString::fromUtf8(bytes, std::min(qsizetype(size), kPageCut));
    static const Link pageUrl = *Link::parse(QStringLiteral("https://example.com/post/1"));
    (void)MetadataParsers::fromPage(page, pageUrl);
    (void)MetadataParsers::metaTags(page);
    (void)MetadataParsers::pageTitle(page);
    const QString unescaped = MetadataParsers::unescape(page);
    if (!page.contains(u'&') && unescaped != page)
        fail("a text without '&' unescapes to itself", page);
    return 0;
}
