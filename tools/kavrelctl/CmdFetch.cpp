/*
 * optionalReal and toJson turn one Metadata into a single JSON object with a fixed key order.
 * runFetch builds the limits and the network from the options, then fetches the arguments one
 * after another, blocking on each with QCoro::waitFor. Each argument yields exactly one output
 * line, an object or null, so output lines match arguments by position. Option errors return
 * ctlUsage before any request; a bad link only makes the exit status ctlFailed.
 */
#include "Command.h"
#include "CtlParser.h"
#include "data/JsonWriter.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"

#include <QNetworkAccessManager>
#include <cmath>
#include <memory>
#include <qcorotask.h>

// Runs the program's metadata fetch on links from the command line and prints what came back,
// one JSON object per link. --via sends every request to one server instead (tests point it at a
// fixture server; it also serves to record what the services answer).

namespace {

// Missing values and non-finite ones (NaN, infinities) are written as null, since JSON has no
// number for the latter.
template <class W> void optionalReal(W &w, const char *key, const std::optional<double> &value)
{
    w.Key(key);
    if (value && std::isfinite(*value))
        writeReal(w, *value);
    else
        w.Null();
}

QByteArray toJson(const Metadata &m)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("title");
    writeText(w, m.title);
    w.Key("author");
    writeText(w, m.author);
    w.Key("authorUrl");
    writeOptionalText(w, m.authorUrl);
    w.Key("description");
    writeText(w, m.description);
    w.Key("thumbnailUrl");
    writeOptionalText(w, m.thumbnailUrl);
    optionalReal(w, "aspectRatio", m.aspectRatio);
    optionalReal(w, "duration", m.duration);
    w.Key("publishedAt");
    writeOptionalDate(w, m.publishedAt);
    w.Key("resolvedUrl");
    // The resolved link is written in its string form, or null when there is none.
    writeOptionalText(w, m.resolvedUrl ? std::optional<QString>(m.resolvedUrl->toString()) : std::nullopt);
    w.EndObject();
    // Copies exactly GetSize() bytes out of the rapidjson buffer.
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

int runFetch(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Fetches the title, author, description, thumbnail, shape, length and date of each link the way the "
        "program does for a new video, and prints them as one JSON object per link. This asks the services "
        "on the internet."_qs);
    const QCommandLineOption via(
        u"via"_qs, u"Send every request to this server instead (HOST:PORT)."_qs, u"HOST:PORT"_qs);
    const QCommandLineOption timeout(u"timeout"_qs, u"Seconds each request may take (default 12)."_qs, u"SECONDS"_qs);
    parser.addOption(via);
    parser.addOption(timeout);
    parser.addPositionalArgument(u"URL"_qs, u"The links to fetch."_qs, u"URL…"_qs);
    if (const auto stop = parseCommand(parser, u"fetch"_qs, args, ctx))
        return *stop;
    if (parser.positionalArguments().isEmpty()) {
        ctx.err << "kavrelctl fetch: give at least one link\n";
        return ctlUsage;
    }

    // The defaults stay unless --timeout is given.
    MetadataService::Limits limits;
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        if (!ok || seconds <= 0) {
            ctx.err << "kavrelctl fetch: --timeout takes a number of seconds\n";
            return ctlUsage;
        }
        // Seconds become whole milliseconds: 2.5 gives 2500, and fractions of a millisecond are
        // cut off.
        limits.request = std::chrono::milliseconds(qint64(seconds * 1000));
    }
    std::unique_ptr<QNetworkAccessManager> network;
    if (parser.isSet(via)) {
        const QString value = parser.value(via);
        // The last colon splits host from port, so a host holding colons keeps them: "::1:8080"
        // gives host "::1" and port 8080.
        const qsizetype colon = value.lastIndexOf(u':');
        bool ok = false;
        // Without a colon, or with the colon first (an empty host), ok stays false and the value
        // is refused.
        const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&ok) : 0;
        // The range check comes before the quint16 cast, which would otherwise wrap 70000 to 4464.
        if (!ok || port == 0 || port > 65535) {
            ctx.err << "kavrelctl fetch: --via takes HOST:PORT\n";
            return ctlUsage;
        }
        network = std::make_unique<RerouteNetwork>(value.left(colon), quint16(port));
    } else {
        network = std::make_unique<QNetworkAccessManager>();
    }
    const MetadataService service(network.get(), limits);

    int status = ctlOk;
    for (const QString &argument : parser.positionalArguments()) {
        // Surrounding spaces are trimmed before parsing; a link without a host counts as not a
        // link.
        const auto link = Link::parse(argument.trimmed());
        if (!link || link->host().isEmpty()) {
            ctx.err << "kavrelctl fetch: not a link: " << argument << "\n";
            // null keeps one output line per argument, so the following lines stay aligned with
            // their links.
            ctx.out << "null\n";
            status = ctlFailed;
            continue;
        }
        // Each fetch finishes before the next one starts.
        ctx.out << QString::fromUtf8(toJson(QCoro::waitFor(service.fetch(*link)))) << "\n";
        // Flushing after each link lets a reader see results as they arrive rather than at exit.
        ctx.out.flush();
    }
    return status;
}

// Registers fetch with its summary and runFetch.
const CommandRegistration registration({u"fetch"_qs, u"Fetch what the web says about links, as JSON."_qs, runFetch});

} // namespace
