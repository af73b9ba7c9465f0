/*
 * Registers eight commands that run the program's link parsing on text or links given as arguments
 * or piped in, printing one result per line, or one JSON object per line with --json. The text
 * commands (links, timecodes, hashtags) treat all input as one text and print each item LinkParser
 * finds in it. The link commands go through runPerLink: each input must first pass linkArgument,
 * and a prepare callback reads the command's own options once and returns the function that
 * answers each link. JsonLine builds every JSON line, and the CommandRegistration objects at the
 * end bind each name to its run function.
 */
#include "Command.h"
#include "CtlParser.h"
#include "core/LinkParser.h"
#include "core/Source.h"
#include "data/JsonWriter.h"

#include <QFile>
#include <functional>

// Commands that run the program's link handling on text or links from the command line, so links
// can be checked (and scripted) without the window.

namespace {

// Reads standard input to its end as UTF-8, so it blocks until the input closes; if stdin cannot
// be opened the result is an empty string, which callers treat like empty input.
QString readStandardInput()
{
    // A QFile with no file name, used only to wrap the process's stdin handle through open(FILE
    // *).
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

// The text to work on: the arguments, or standard input when there are none.
QString inputText(const QStringList &arguments)
{
    // Joining with line breaks keeps each argument on its own line, so for arguments ["see",
    // "x.com/a"] the text is "see\nx.com/a" and a link cannot run on into the next argument.
    return arguments.isEmpty() ? readStandardInput() : arguments.join(u'\n');
}

// The links to work on: one per argument, or one per line of standard input.
QStringList inputLinks(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return arguments;
    // Example: "a\nb\n" splits into ["a", "b", ""] and the trailing empty entry is dropped, giving
    // two links; empty input gives [""] and then no links at all. A blank line in the middle stays
    // and later becomes an empty output line with a failing status.
    QStringList lines = readStandardInput().split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break ends the last line, it starts no new one
    return lines;
}

// An argument counts as a link on the terms links found in text meet: a web scheme and a host with a
// dot. One given without scheme gets https.
std::optional<Link> linkArgument(const QString &argument)
{
    QString text = argument.trimmed();
    if (!text.contains(u"://"_qs))
        text.prepend(u"https://"_qs);
    auto link = Link::parse(text);
    if (!link || !link->host().contains(u'.') || (link->scheme() != u"http"_qs && link->scheme() != u"https"_qs))
        return std::nullopt;
    return link;
}

// Builds one JSON object as one line of text: each call writes its key and then its value in call
// order, and finish closes the object and returns the text, so finish must be the last call.
// m_buffer is declared before m_writer, so it is constructed first and already exists when the
// writer is given it.
class JsonLine
{
public:
    // The object is opened at construction, so every later key lands inside it.
    JsonLine() : m_writer(m_buffer) { m_writer.StartObject(); }
    JsonLine &text(const char *key, const QString &value)
    {
        m_writer.Key(key);
        writeText(m_writer, value);
        return *this;
    }
    // The value goes through writeOptionalText; embed uses this for a player address that may not
    // exist.
    JsonLine &optionalText(const char *key, const std::optional<QString> &value)
    {
        m_writer.Key(key);
        writeOptionalText(m_writer, value);
        return *this;
    }
    JsonLine &number(const char *key, int value)
    {
        m_writer.Key(key);
        m_writer.Int(value);
        return *this;
    }
    JsonLine &null(const char *key)
    {
        m_writer.Key(key);
        m_writer.Null();
        return *this;
    }
    QString finish()
    {
        m_writer.EndObject();
        // GetSize counts bytes, so the length is passed to fromUtf8 rather than relying on a
        // terminator.
        return QString::fromUtf8(m_buffer.GetString(), qsizetype(m_buffer.GetSize()));
    }

private:
    rapidjson::StringBuffer m_buffer;
    JsonWriter m_writer;
};

// A function-local static, built on the first call and then shared, so every command adds and
// tests the same --json option.
const QCommandLineOption &jsonOption()
{
    static const QCommandLineOption option(u"json"_qs, u"Print one JSON object per result."_qs);
    return option;
}

// The shape shared by the commands that take links: one output line per input link, an empty line
// (and exit status 1 at the end) for an argument that is no link.
using LinkAnswer = std::function<QString(const QString &input, const Link &link, bool json)>;

// Parses the command line, lets prepare read any extra options once, then answers every input link
// on its own line. An input that fails linkArgument gets an empty line, so output line n always
// answers input line n, and the final status becomes ctlFailed while the rest are still answered.
// If parseCommand returns a value, that value is the exit status and nothing is read.
int runPerLink(const QString &name, const QString &description, const QString &positional, const QStringList &args,
    CtlContext &ctx, const std::function<LinkAnswer(QCommandLineParser &)> &prepare,
    const QList<QCommandLineOption> &options = {})
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addOption(jsonOption());
    parser.addOptions(options);
    parser.addPositionalArgument(
        u"URL"_qs, u"Links to work on; one per line of standard input when none."_qs, positional);
    if (const auto stop = parseCommand(parser, name, args, ctx))
        return *stop;
    // prepare runs before inputLinks reads standard input, so a bad option fails at once instead
    // of after the input closes; an empty LinkAnswer means a usage error that prepare has already
    // reported.
    const LinkAnswer answer = prepare(parser);
    if (!answer)
        return ctlUsage;
    const bool json = parser.isSet(jsonOption());
    int status = ctlOk;
    for (const QString &input : inputLinks(parser.positionalArguments())) {
        const auto link = linkArgument(input);
        if (!link) {
            ctx.out << "\n";
            status = ctlFailed;
            continue;
        }
        // The raw input is passed along so the JSON line can echo it next to the result.
        ctx.out << answer(input, *link, json) << "\n";
    }
    return status;
}

// "90" gives 90, while "1.5", "90s" or a number beyond int range give nullopt; the range is left
// to the caller.
std::optional<int> secondsValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

int runLinks(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Prints every link found in the text, in order, each once."_qs);
    parser.addOption(jsonOption());
    parser.addPositionalArgument(u"TEXT"_qs, u"The text; standard input when none."_qs, u"[TEXT…]"_qs);
    if (const auto stop = parseCommand(parser, u"links"_qs, args, ctx))
        return *stop;
    const bool json = parser.isSet(jsonOption());
    // The status is ctlOk even when no link is found, so a script has to look at the output to
    // learn whether anything matched.
    for (const Link &link : LinkParser::urls(inputText(parser.positionalArguments())))
        ctx.out << (json ? JsonLine().text("url", link.toString()).finish() : link.toString()) << "\n";
    return ctlOk;
}

int runNormalize(const QStringList &args, CtlContext &ctx)
{
    return runPerLink(u"normalize"_qs, u"Prints the canonical form of each link."_qs, u"[URL…]"_qs, args, ctx,
        [](QCommandLineParser &) -> LinkAnswer {
            return [](const QString &input, const Link &link, bool json) {
                const QString normalized = LinkParser::normalize(link).toString();
                return json ? JsonLine().text("input", input).text("url", normalized).finish() : normalized;
            };
        });
}

int runKey(const QStringList &args, CtlContext &ctx)
{
    return runPerLink(u"key"_qs, u"Prints the canonical key of each link: one key, one video."_qs, u"[URL…]"_qs, args,
        ctx, [](QCommandLineParser &) -> LinkAnswer {
            return [](const QString &input, const Link &link, bool json) {
                const QString key = LinkParser::canonicalKey(link);
                return json ? JsonLine().text("input", input).text("key", key).finish() : key;
            };
        });
}

// When LinkParser::identify finds nothing, the JSON line still carries all five keys as null, so
// every line has the same shape; plain output is an empty line. A missing hash becomes an empty
// field, so a plain line always has four fields and three tabs, and the key appears only in JSON.
int runIdentify(const QStringList &args, CtlContext &ctx)
{
    return runPerLink(u"identify"_qs,
        u"Prints what each link points to: source, id, kind and hash separated by tabs; an empty line when "
        "the link points to no recognised content."_qs,
        u"[URL…]"_qs, args, ctx, [](QCommandLineParser &) -> LinkAnswer {
            return [](const QString &input, const Link &link, bool json) -> QString {
                const auto identity = LinkParser::identify(link);
                if (json) {
                    JsonLine line;
                    line.text("input", input);
                    if (!identity)
                        return line.null("source").null("id").null("kind").null("hash").null("key").finish();
                    return line.text("source", Sources::name(identity->source()))
                        .text("id", identity->id())
                        .text("kind", Identity::kindName(identity->kind()))
                        .optionalText("hash", identity->hash())
                        .text("key", identity->key())
                        .finish();
                }
                if (!identity)
                    return {};
                return QStringList{Sources::name(identity->source()), identity->id(),
                    Identity::kindName(identity->kind()), identity->hash().value_or(QString())}
                    .join(u'\t');
            };
        });
}

// `at` lives until runPerLink returns, so prepare can capture it by reference; it is also passed
// in the options list so the parser knows it. A link with no embeddable player prints an empty
// line but leaves the status at ctlOk, because only inputs that are not links fail.
int runEmbed(const QStringList &args, CtlContext &ctx)
{
    const QCommandLineOption at(u"at"_qs, u"Start the player at this second."_qs, u"SECONDS"_qs);
    return runPerLink(u"embed"_qs,
        u"Prints the address of the platform's embeddable player for each link, or an empty line."_qs, u"[URL…]"_qs,
        args, ctx,
        [&at, &ctx](QCommandLineParser &parser) -> LinkAnswer {
            std::optional<int> start;
            if (parser.isSet(at)) {
                start = secondsValue(parser.value(at));
                if (!start) {
                    ctx.err << "kavrelctl embed: --at needs a whole number of seconds\n";
                    return {};
                }
            }
            // start stays empty when --at is not given, and embedUrl is then called without a
            // start time.
            return [start](const QString &input, const Link &link, bool json) -> QString {
                const auto embed = LinkParser::embedUrl(link, start);
                const std::optional<QString> text = embed ? std::optional(embed->toString()) : std::nullopt;
                return json ? JsonLine().text("input", input).optionalText("url", text).finish()
                            : text.value_or(QString());
            };
        },
        {at});
}

// The seconds are the first argument that does not start with '-'; they are removed before
// runPerLink parses, so only links stay positional. Example: ["--json", "90", "youtu.be/x"] gives
// first = 1, seconds = 90 and rest ["--json", "youtu.be/x"]. A value such as "-30" starts with '-'
// and is skipped by the scan.
int runAt(const QStringList &args, CtlContext &ctx)
{
    // The seconds come first; the parser sees them as the first positional argument.
    QStringList rest = args;
    const qsizetype first = [&rest] {
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (!rest[i].startsWith(u'-'))
                return i;
        return qsizetype(-1);
    }();
    std::optional<int> seconds;
    if (first >= 0) {
        seconds = secondsValue(rest[first]);
        if (seconds)
            rest.removeAt(first);
    }
    // --help must work without seconds, so it is the one case let through with seconds empty.
    const bool wantsHelp = rest.contains(u"--help"_qs) || rest.contains(u"-h"_qs);
    if (!seconds && !wantsHelp) {
        ctx.err << "kavrelctl at: the first argument must be a whole number of seconds\n";
        ctx.err << "Try 'kavrelctl at --help'.\n";
        return ctlUsage;
    }
    return runPerLink(u"at"_qs,
        u"kavrelctl at SECONDS [URL…]: prints, for each link, a link that opens the content at SECONDS "
        "(the first argument, a whole number)."_qs,
        u"SECONDS [URL…]"_qs, rest, ctx, [seconds](QCommandLineParser &) -> LinkAnswer {
            return [seconds](const QString &input, const Link &link, bool json) {
                // seconds is empty only on the help path, and 0 is used then.
                const QString url = LinkParser::urlAt(link, seconds.value_or(0)).toString();
                return json ? JsonLine().text("input", input).text("url", url).finish() : url;
            };
        });
}

int runTimecodes(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Prints the timecodes written in the text: seconds and text, tab-separated."_qs);
    parser.addOption(jsonOption());
    parser.addPositionalArgument(u"TEXT"_qs, u"The text; standard input when none."_qs, u"[TEXT…]"_qs);
    if (const auto stop = parseCommand(parser, u"timecodes"_qs, args, ctx))
        return *stop;
    const bool json = parser.isSet(jsonOption());
    // In JSON the seconds are written as a number, not a string; in plain output they come first,
    // followed by a tab and the text.
    for (const Timecode &timecode : LinkParser::timecodes(inputText(parser.positionalArguments()))) {
        if (json)
            ctx.out << JsonLine().number("seconds", timecode.seconds).text("text", timecode.text).finish() << "\n";
        else
            ctx.out << timecode.seconds << "\t" << timecode.text << "\n";
    }
    return ctlOk;
}

int runHashtags(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Prints the hashtags of the text, lower-cased, each once, one per line."_qs);
    parser.addOption(jsonOption());
    parser.addPositionalArgument(u"TEXT"_qs, u"The text; standard input when none."_qs, u"[TEXT…]"_qs);
    if (const auto stop = parseCommand(parser, u"hashtags"_qs, args, ctx))
        return *stop;
    const bool json = parser.isSet(jsonOption());
    for (const QString &tag : LinkParser::hashtags(inputText(parser.positionalArguments())))
        ctx.out << (json ? JsonLine().text("tag", tag).finish() : tag) << "\n";
    return ctlOk;
}

// These const objects in the anonymous namespace are referenced by nothing else in the file; they
// exist for what their construction does with each name, summary and run function.
const CommandRegistration links({u"links"_qs, u"Print the links found in a text."_qs, runLinks});
const CommandRegistration normalize({u"normalize"_qs, u"Print the canonical form of links."_qs, runNormalize});
const CommandRegistration key({u"key"_qs, u"Print the canonical key of links."_qs, runKey});
const CommandRegistration identify({u"identify"_qs, u"Print what links point to."_qs, runIdentify});
const CommandRegistration embed({u"embed"_qs, u"Print the embed player address of links."_qs, runEmbed});
const CommandRegistration at({u"at"_qs, u"Print links that open at a given second."_qs, runAt});
const CommandRegistration timecodes({u"timecodes"_qs, u"Print the timecodes written in a text."_qs, runTimecodes});
const CommandRegistration hashtags({u"hashtags"_qs, u"Print the hashtags of a text."_qs, runHashtags});

} // namespace
