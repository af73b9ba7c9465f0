/*
 * Implements the classify subcommand: each text comes from its own option, a given link is reduced
 * to its host and path, and the texts go to KeywordClassifier::classify in the order author, link,
 * description, title, note, tags. The answer is one line on standard output: the category's name
 * and the confidence through formatReal, separated by a tab. Stray arguments and a link without a
 * host return ctlUsage before the classifier runs.
 */
#include "Command.h"
#include "CtlParser.h"
#include "core/ItemCategory.h"
#include "core/Link.h"
#include "data/JsonWriter.h"
#include "services/sorting/KeywordClassifier.h"

// Runs the on-device classifier on texts from the command line, the way the sorter does.

namespace {

int runClassify(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Chooses a built-in category for a video from its texts and prints the category and the "
        "confidence, separated by a tab."_qs);
    const QCommandLineOption title(u"title"_qs, u"The title."_qs, u"T"_qs);
    const QCommandLineOption description(u"description"_qs, u"The description."_qs, u"D"_qs);
    const QCommandLineOption author(u"author"_qs, u"The author or channel."_qs, u"A"_qs);
    const QCommandLineOption url(u"url"_qs, u"The video's link."_qs, u"U"_qs);
    const QCommandLineOption note(u"note"_qs, u"The user's note."_qs, u"N"_qs);
    const QCommandLineOption tag(u"tag"_qs, u"A tag; may be given several times."_qs, u"T"_qs);
    parser.addOptions({title, description, author, url, note, tag});
    if (const auto stop = parseCommand(parser, u"classify"_qs, args, ctx))
        return *stop;
    // Texts with spaces must be quoted; a bare extra word is refused rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        ctx.err << "kavrelctl classify: unexpected argument '" << parser.positionalArguments().first() << "'\n";
        return ctlUsage;
    }
    QString linkText;
    // Options not given read as empty strings, so only a given link needs checking.
    if (parser.isSet(url)) {
        const auto link = Link::parse(parser.value(url));
        if (!link || link->host().isEmpty()) {
            ctx.err << "kavrelctl classify: not a link: " << parser.value(url) << "\n";
            return ctlUsage;
        }
        // host() and path() are joined: a link with host example.com and path /music/live gives
        // example.com/music/live.
        linkText = link->host() + link->path();
    }
    // Repeated --tag options arrive together as a list through values().
    const KeywordVerdict verdict = KeywordClassifier::classify(parser.value(author), linkText,
        parser.value(description), parser.value(title), parser.value(note), parser.values(tag));
    ctx.out << ItemCategories::name(verdict.category) << '\t' << QString::fromLatin1(formatReal(verdict.confidence))
            << "\n";
    return ctlOk;
}

// Registers classify with its summary and runClassify.
const CommandRegistration registration({u"classify"_qs, u"Choose a category for a video's texts."_qs, runClassify});

} // namespace
