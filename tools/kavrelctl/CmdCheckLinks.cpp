// check-links: asks the web whether each video of the library is still there and prints those that
// are gone. KAVREL_TEST_NETWORK sends every request to a local server, as it does for the program.
#include "Command.h"
#include "CtlLibrary.h"
#include "CtlParser.h"
#include "data/JsonWriter.h"
#include "services/metadata/LinkCheckRun.h"
#include "services/web/RerouteNetwork.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <memory>

namespace {

// Returns ctlUsage for a bad KAVREL_TEST_NETWORK, ctlFailed if the library cannot be opened, and
// ctlOk otherwise, even when links are gone or could not be checked.
int runCheckLinks(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Asks the web whether the video behind each link of the library is still there (a few requests at a time, "
        "at most two a second to one host) and prints each video that is gone: its key, title and link. Videos "
        "that could not be asked (no answer, a refusal without a reason) are counted as not checked."_qs);
    parser.addOption(libraryOption());
    const QCommandLineOption json(u"json"_qs, u"Print one JSON object instead of lines."_qs);
    parser.addOption(json);
    if (const auto stop = parseCommand(parser, u"check-links"_qs, args, ctx))
        return *stop;

    bool refused = false;
    std::unique_ptr<QNetworkAccessManager> network;
    // testServer yields host and port when the variable names a loopback server; refused is set
    // when it is present but unusable, which stops the command instead of falling back to the real
    // web.
    if (const auto server = RerouteNetwork::testServer(&refused))
        network = std::make_unique<RerouteNetwork>(server->first, server->second);
    else if (refused)
        return ctx.err << "kavrelctl check-links: KAVREL_TEST_NETWORK must be a loopback address and port\n", ctlUsage;
    else
        network = std::make_unique<QNetworkAccessManager>();

    try {
        const CtlLibrary opened = openLibrary(libraryPathFrom(parser), false);
        QList<LinkCheckRun::Item> items;
        for (const auto &video : opened.library->videos()) {
            // Videos without a link are left out entirely, so they count neither as checked nor as
            // not checked.
            if (const auto link = video->uri()) {
                items.append({video->id, *link});
            }
        }
        const LinkCheck check(network.get());
        LinkCheckRun run(check, items);
        QSet<QString> goneIds;
        int unknown = 0;
        // Runs once per answered item; other verdicts need no record, since the checked count is
        // derived from the item count.
        QObject::connect(&run, &LinkCheckRun::checked, [&](const QString &id, LinkCheck::Verdict verdict) {
            if (verdict == LinkCheck::Verdict::gone)
                goneIds.insert(id);
            else if (verdict == LinkCheck::Verdict::unknown)
                ++unknown;
        });
        // Blocks, running the event loop, until the run's task finishes.
        QCoro::waitFor(run.run());
        // In the library's order, whatever order the answers came in.
        QList<const Video *> gone;
        for (const auto &video : opened.library->videos())
            if (goneIds.contains(video->id))
                gone.append(video.get());
        if (parser.isSet(json)) {
            rapidjson::StringBuffer buffer;
            JsonWriter w(buffer);
            w.StartObject();
            w.Key("checked");
            // Checked counts every item with a verdict other than unknown, gone ones included: 10
            // items with 2 unknown give checked 8.
            w.Int(int(items.size()) - unknown);
            w.Key("notChecked");
            w.Int(unknown);
            w.Key("gone");
            w.StartArray();
            for (const Video *video : gone) {
                w.StartObject();
                w.Key("key");
                writeText(w, video->canonicalKey);
                w.Key("title");
                writeText(w, video->displayTitle());
                w.Key("url");
                writeText(w, video->url);
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
            // The whole object goes out as a single line.
            ctx.out << QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize())) << "\n";
        } else {
            for (const Video *video : gone)
                ctx.out << video->canonicalKey << '\t' << video->displayTitle() << '\t' << video->url << "\n";
            // The summary goes to standard error so standard output holds only the gone videos'
            // lines.
            ctx.err << "checked " << items.size() - unknown << ", gone " << gone.size() << ", not checked " << unknown
                    << "\n";
        }
        return ctlOk;
    } catch (const std::exception &error) {
        ctx.err << "kavrelctl check-links: " << QString::fromUtf8(error.what()) << "\n";
        return ctlFailed;
    }
}

// Registers check-links with its summary and runCheckLinks.
const CommandRegistration registration(
    {u"check-links"_qs, u"Ask the web which videos of the library are gone."_qs, runCheckLinks});

} // namespace
