// Nearby commands that look around and send: devices, send. (receive lives in CmdReceive.cpp.)

#include "Command.h"
#include "CtlInterrupt.h"
#include "CtlLibrary.h"
#include "CtlParser.h"
#include "core/Fmt.h"
#include "core/LinkParser.h"
#include "data/JsonParse.h"
#include "data/Prefs.h"
#include "services/nearby/Nearby.h"
#include "services/nearby/NearbyClient.h"
#include "services/nearby/NearbyDiscovery.h"
#include "services/nearby/NearbyWire.h"
#include "services/nearby/TransferDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <memory>
#include <qcorocore.h>
#include <qcoronetworkreply.h>
#include <qcorotimer.h>
#include <rapidjson/document.h>

namespace {

// Writes "kavrelctl COMMAND: WHY" to the error stream and returns ctlFailed, so a caller can
// report and return in one statement.
int failed(CtlContext &ctx, const QString &command, const QString &why)
{
    ctx.err << "kavrelctl " << command << ": " << why << "\n";
    return ctlFailed;
}

// Gives the fallback when the option is absent; otherwise the value may be fractional but must lie
// between 0 and 3600. "2.5" gives 2.5, while "4000" or "soon" give nullopt, which callers report
// as a usage error. The fallback itself is not range-checked.
std::optional<double> secondsFrom(const QCommandLineParser &parser, const QString &option, double fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const double seconds = parser.value(option).toDouble(&ok);
    if (!ok || seconds < 0 || seconds > 3600)
        return std::nullopt;
    return seconds;
}

// Fractional seconds are truncated to whole milliseconds, so 2.5 becomes 2500 ms; run under
// QCoro::waitFor, the event loop keeps turning during the sleep, which is when discovery gathers
// devices.
QCoro::Task<> pause(double seconds)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
}

// Browses until `done` says enough or the time is up.
QCoro::Task<> browse(NearbyDiscovery &discovery, double seconds, std::function<bool()> done)
{
    // done is tested before every sleep, so a device already found ends the wait without sleeping,
    // and a limit of 0 returns at once.
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(seconds * 1000);
    // Each sleep is at most 100 ms and is cut to the time left, so 0.25 s becomes sleeps of 100,
    // 100 and 50 ms and never runs past the limit.
    while (clock.elapsed() < limit && !done())
        co_await QCoro::sleepFor(std::chrono::milliseconds(std::min<qint64>(100, limit - clock.elapsed())));
}

// Waits the whole --wait time and then prints each device discovery knows, once; nothing is
// printed while the search runs.
int runDevices(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Looks for Kavrel devices on the local network and prints each as name, kind, protocol version and "
        "addresses, separated by tabs."_qs);
    const QCommandLineOption wait(u"wait"_qs, u"Seconds to look around (default 3)."_qs, u"SECONDS"_qs);
    parser.addOption(wait);
    if (const auto stop = parseCommand(parser, u"devices"_qs, args, ctx))
        return *stop;
    const auto seconds = secondsFrom(parser, u"wait"_qs, 3);
    if (!seconds) {
        ctx.err << "kavrelctl devices: --wait takes a number of seconds\n";
        return ctlUsage;
    }

    const Prefs prefs;
    const std::unique_ptr<DnsSd> dnsSd = DnsSd::platform();
    NearbyDiscovery discovery(dnsSd.get());
    // This computer's own Kavrel advertises the same id; it is not a device nearby.
    discovery.setOwnId(prefs.nearbyId());
    QString error;
    if (!discovery.start(&error))
        return failed(ctx, u"devices"_qs, u"discovery is not available: "_qs + error);
    // The wait has no early exit; whatever has answered by the end is printed.
    QCoro::waitFor(pause(*seconds));
    for (const NearbyDevice &device : discovery.devices())
        ctx.out << device.name << '\t' << device.kind() << '\t' << device.v << '\t'
                << device.addresses.join(QLatin1Char(',')) << '\n';
    return ctlOk;
}

// HOST:PORT, with brackets around an IPv6 host.
std::optional<std::pair<QString, quint16>> hostAndPort(const QString &text)
{
    static const QRegularExpression pattern(u"^(?:\\[([0-9A-Fa-f:.%\\w]+)\\]|([^\\s:/\\[\\]]+)):(\\d{1,5})$"_qs);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const uint port = match.captured(3).toUInt();
    // Up to five digits let through 0 and values such as 99999, so the real port range is checked
    // here.
    if (port == 0 || port > 65535)
        return std::nullopt;
    const QString host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return std::pair{host, quint16(port)};
}

// A peer given by address: its greeting tells its id, system and version when it answers.
QCoro::Task<NearbyDevice> deviceAt(QString host, quint16 port)
{
    NearbyDevice device;
    device.id = host;
    device.name = host;
    device.addresses = {host};
    device.port = port;
    device.v = 2;
    QNetworkAccessManager network;
    QUrl url;
    url.setScheme(u"http"_qs);
    url.setHost(host);
    url.setPort(port);
    url.setPath(u"/kavrel/v1/hello"_qs);
    QNetworkRequest request(url);
    request.setTransferTimeout(6000);
    std::unique_ptr<QNetworkReply> reply(co_await network.get(request));
    if (reply->error() != QNetworkReply::NoError)
        co_return device;
    // At most 64 KiB of the reply is read before parsing.
    const QByteArray body = reply->read(64 * 1024);
    rapidjson::Document hello;
    if (JsonParse::parse(hello, body.constData(), size_t(body.size())).IsError() || !hello.IsObject())
        co_return device;
    if (const auto id = hello.FindMember("id"); id != hello.MemberEnd() && id->value.IsString())
        device.id = QString::fromUtf8(id->value.GetString());
    if (const auto os = hello.FindMember("os"); os != hello.MemberEnd() && os->value.IsString())
        device.os = QString::fromUtf8(os->value.GetString());
    if (const auto v = hello.FindMember("v"); v != hello.MemberEnd() && v->value.IsInt())
        device.v = v->value.GetInt();
    co_return device;
}

// The words are the outcomes runSend prints on standard output; the return after the switch covers
// a value outside the four enumerators.
const char *outcomeWord(SendResult result)
{
    switch (result) {
    case SendResult::Done: return "done";
    case SendResult::Declined: return "declined";
    case SendResult::Failed: return "failed";
    case SendResult::Cancelled: return "cancelled";
    }
    return "failed";
}

// Works in order: check the options, check the files, turn each link into a Video, find the device
// by address or by discovery, drop the files for an older peer, build the transfer document, then
// deliver it while printing progress to the error stream. Only the outcome word goes to standard
// output, and only done gives ctlOk.
int runSend(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Offers links and files to a Kavrel device nearby and sends them once it accepts. Prints done, "
        "declined, failed or cancelled. Ctrl+C cancels like the send sheet does; twice stops at once."_qs);
    const QCommandLineOption to(
        u"to"_qs, u"The device: its name or id as 'kavrelctl devices' shows, or HOST:PORT."_qs, u"DEVICE"_qs);
    const QCommandLineOption link(u"link"_qs, u"A link to send (may be given several times)."_qs, u"URL"_qs);
    const QCommandLineOption wait(u"wait"_qs, u"Seconds to look for the device by name (default 5)."_qs, u"SECONDS"_qs);
    parser.addOption(to);
    parser.addOption(link);
    parser.addOption(wait);
    parser.addOption(libraryOption());
    parser.addPositionalArgument(u"FILE"_qs, u"Files to send."_qs, u"[FILE…]"_qs);
    if (const auto stop = parseCommand(parser, u"send"_qs, args, ctx))
        return *stop;
    const auto seconds = secondsFrom(parser, u"wait"_qs, 5);
    if (!seconds) {
        ctx.err << "kavrelctl send: --wait takes a number of seconds\n";
        return ctlUsage;
    }
    const QString target = parser.value(to).trimmed();
    if (target.isEmpty()) {
        ctx.err << "kavrelctl send: say where with --to\n";
        return ctlUsage;
    }
    QList<Link> links;
    for (const QString &text : parser.values(link)) {
        const auto parsed = Link::parse(text.trimmed());
        // Any bad link ends the command before the library is opened or any device is contacted.
        if (!parsed || parsed->host().isEmpty()) {
            ctx.err << "kavrelctl send: not a link: " << text << "\n";
            return ctlUsage;
        }
        links.append(*parsed);
    }
    QList<OutgoingFile> files;
    for (const QString &path : parser.positionalArguments()) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return failed(ctx, u"send"_qs, u"cannot read "_qs + path);
        // The second argument is the file's 0-based position, taken before the append: the third
        // file gets 2.
        files.append(TransferDocument::outgoing(info.absoluteFilePath(), int(files.size())));
    }
    if (links.isEmpty() && files.isEmpty()) {
        ctx.err << "kavrelctl send: give links with --link, files, or both\n";
        return ctlUsage;
    }

    // The records of links the library holds go with their titles and notes; others as bare links.
    std::optional<CtlLibrary> opened;
    // A library that cannot be opened is not an error here; every link then goes as a bare link.
    try {
        opened = openLibrary(libraryPathFrom(parser), false);
    } catch (const std::exception &) {
        opened.reset();
    }
    Library scratch;
    // An empty Library is passed when none was opened, so TransferDocument::make always has one to
    // read.
    const Library &library = opened ? *opened->library : scratch;
    // bare owns the Videos made for unknown links, while videos points into both bare and the
    // opened library; both live to the end of the function, after the document is made.
    std::vector<std::unique_ptr<Video>> bare;
    QList<const Video *> videos;
    for (const Link &each : links) {
        if (const Video *known = opened ? opened->library->matching(each) : nullptr) {
            videos.append(known);
            continue;
        }
        const Link normal = LinkParser::normalize(each);
        bare.push_back(std::make_unique<Video>(normal.toString(), LinkParser::youTubeThumbnail(normal)));
        videos.append(bare.back().get());
    }

    const Prefs prefs;
    const QString myId = prefs.nearbyId();
    const QString myName = Nearby::deviceName(prefs.nearbyName());
    NearbyDevice device;
    // A HOST:PORT target skips discovery entirely, and since deviceAt always returns a device, the
    // send goes ahead even when no hello reply came.
    if (const auto address = hostAndPort(target)) {
        device = QCoro::waitFor(deviceAt(address->first, address->second));
    } else {
        const std::unique_ptr<DnsSd> dnsSd = DnsSd::platform();
        NearbyDiscovery discovery(dnsSd.get());
        discovery.setOwnId(myId);
        QString error;
        if (!discovery.start(&error)) {
            failed(ctx, u"send"_qs, u"discovery is not available: "_qs + error);
            ctx.out << "failed\n";
            return ctlFailed;
        }
        // Matches a name or id exactly; when several devices share a name, the first one in
        // discovery's list wins.
        const auto find = [&]() -> std::optional<NearbyDevice> {
            for (const NearbyDevice &each : discovery.devices())
                if (each.name == target || each.id == target)
                    return each;
            return std::nullopt;
        };
        // The wait ends as soon as the device appears, so --wait is only the upper bound.
        QCoro::waitFor(browse(discovery, *seconds, [&] { return find().has_value(); }));
        const auto found = find();
        if (!found) {
            failed(ctx, u"send"_qs, u"no device called \""_qs + target + u"\" nearby"_qs);
            // "failed" also goes to standard output, so a script reading stdout gets an outcome
            // word here just as it would after a send.
            ctx.out << "failed\n";
            return ctlFailed;
        }
        device = *found;
    }
    // A peer below version 2 takes only links, so the files are dropped before the document is
    // built and the document does not list them.
    if (device.v < 2 && !files.isEmpty()) {
        ctx.err << "kavrelctl send: " << device.name << " runs an older version: only the links go\n";
        files.clear();
    }
    const QByteArray document = TransferDocument::make(library, videos, files);

    // The flag is shared with the delivery coroutine; the interrupt handler only sets it, and the
    // delivery decides when to stop.
    auto cancel = std::make_shared<NearbyCancel>();
    CtlInterrupt interrupt;
    QObject::connect(&interrupt, &CtlInterrupt::interrupted, [&ctx, cancel] {
        cancel->cancelled = true;
        ctx.err << "\ncancelling… (Ctrl+C again stops at once)\n";
        ctx.err.flush();
    });
    ctx.err << "offering to " << device.name << " (" << device.kind() << "), waiting for an answer…\n";
    ctx.err.flush();
    QElapsedTimer shown;
    shown.start();
    int lastPercent = -1;
    const auto onAccepted = [&ctx] {
        ctx.err << "accepted\n";
        ctx.err.flush();
    };
    const auto onProgress = [&](qint64 sent, qint64 total) {
        // total below 1 counts as 100% to avoid dividing by zero; for example, 500 bytes of 1000
        // gives 50.
        const int percent = total < 1 ? 100 : int(sent * 100 / total);
        // A line per visible change, not per chunk: a terminal is slower than the network.
        if (percent == lastPercent || (shown.elapsed() < 200 && sent < total))
            return;
        // A line is printed only when the percentage changed and either 200 ms have passed or the
        // transfer is complete; '\r' rewrites the same terminal line, and the final line ends with
        // a newline.
        lastPercent = percent;
        shown.restart();
        ctx.err << "\rsent " << Fmt::fileSize(sent) << " of " << Fmt::fileSize(total) << " (" << percent << "%)";
        if (sent >= total)
            ctx.err << "\n";
        ctx.err.flush();
    };
    SendResult result = SendResult::Failed;
    // Version 2 and later peers get files, cancellation and progress through deliver; older ones
    // get the document alone through send, which can only succeed or fail.
    if (device.v > 1) {
        result = QCoro::waitFor(NearbyClient::deliver(
            device, document, files, cancel, myId, myName, onAccepted, onProgress, NearbyClient::Limits()));
    } else {
        const bool sent = QCoro::waitFor(NearbyClient::send(device, document, myId, myName, NearbyClient::Limits()));
        result = sent ? SendResult::Done : SendResult::Failed;
    }
    ctx.out << outcomeWord(result) << "\n";
    // Declined and cancelled give ctlFailed, just as a failure does.
    return result == SendResult::Done ? ctlOk : ctlFailed;
}

const CommandRegistration devicesCommand(
    {u"devices"_qs, u"List the Kavrel devices on the local network."_qs, runDevices});
const CommandRegistration sendCommand({u"send"_qs, u"Send links and files to a device nearby."_qs, runSend});

} // namespace
