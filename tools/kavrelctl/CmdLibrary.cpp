// Library commands: export, import, list, add.
#include "Command.h"
#include "CtlLibrary.h"
#include "CtlParser.h"
#include "app/SingleInstance.h"
#include "core/LinkParser.h"
#include "core/ReadTextFile.h"
#include "data/Backup.h"
#include "data/HtmlPage.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Prints the message behind the command's name and returns ctlFailed, so callers can return its
// result directly.
int failed(CtlContext &ctx, const QString &command, const QString &message)
{
    ctx.err << "kavrelctl " << command << ": " << message << "\n";
    return ctlFailed;
}

// Returns ctlOk once the document is written; returns ctlFailed for an unknown key, a library that
// cannot be opened or a failed write.
int runExport(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a backup of the library (or of the videos with the given canonical keys), or with "
                       "--html a web page of them to hand to someone."));
    parser.addOption(libraryOption());
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("A canonical key to export (repeatable)."),
                                  QStringLiteral("KEY"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to FILE instead of standard output."), QStringLiteral("FILE"));
    const QCommandLineOption html(QStringLiteral("html"),
        QStringLiteral("Write a web page of the videos (pictures from the thumbnail cache) instead of a backup."));
    const QCommandLineOption heading(QStringLiteral("title"), QStringLiteral("The web page's heading (Kavrel)."),
                                     QStringLiteral("TEXT"), QStringLiteral("Kavrel"));
    parser.addOptions({only, output, html, heading});
    if (const auto stop = parseCommand(parser, QStringLiteral("export"), args, ctx))
        return *stop;
    try {
        const CtlLibrary opened = openLibrary(libraryPathFrom(parser), false);
        QList<const Video *> videos;
        // Every --only key is looked up before anything is produced, so one unknown key stops the
        // export with nothing written; the keys' order is kept.
        for (const QString &key : parser.values(only)) {
            const Video *video = opened.library->withKey(key);
            if (!video)
                return failed(ctx, QStringLiteral("export"), QStringLiteral("no video with the key ") + key);
            videos.append(video);
        }
        QByteArray document;
        if (parser.isSet(html)) {
            QList<HtmlPage::Card> cards;
            // With --html and no --only, videos is still empty here and is filled with the whole
            // library in its order.
            if (!parser.isSet(only))
                for (const auto &video : opened.library->videos())
                    videos.append(video.get());
            for (const Video *video : videos)
                cards.append(HtmlPage::cardOf(*video));
            document = HtmlPage::build(parser.value(heading), cards);
        } else {
            // The key list is passed only when --only was given; otherwise the backup covers the
            // whole library.
            document = parser.isSet(only) ? Backup::exportLibrary(*opened.library, &videos)
                                          : Backup::exportLibrary(*opened.library);
        }
        if (!parser.isSet(output)) {
            // Without -o the document is printed as UTF-8 text followed by a newline.
            ctx.out << QString::fromUtf8(document) << "\n";
            return ctlOk;
        }
        QFile file(parser.value(output));
        // Truncate drops the tail of an older, longer file; a short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document) != document.size())
            return failed(ctx, QStringLiteral("export"), file.errorString());
        return ctlOk;
    } catch (const std::exception &error) {
        return failed(ctx, QStringLiteral("export"), QString::fromUtf8(error.what()));
    }
}

// Returns ctlUsage unless exactly one FILE is named, ctlFailed if it cannot be read or the import
// stops, and ctlOk after printing the summary.
int runImport(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imports a backup, a browser's bookmark file (its video links, into folders named as its "
                       "folders), or a text with links, into the library file and prints the summary. "
                       "Refused while Kavrel is running on that library."));
    parser.addOption(libraryOption());
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A backup, a bookmark file or a text file."));
    if (const auto stop = parseCommand(parser, QStringLiteral("import"), args, ctx))
        return *stop;
    if (parser.positionalArguments().size() != 1) {
        ctx.err << "kavrelctl import: give exactly one FILE\n";
        return ctlUsage;
    }
    const QString file = parser.positionalArguments().first();
    const auto text = readTextFile(file);
    if (!text) {
        // The size is looked at only to explain the failure; >> 20 turns the byte limit into MiB,
        // so 16777216 bytes would show as 16.
        const bool large = QFileInfo(file).size() > kMaxTextFileBytes;
        return failed(ctx, QStringLiteral("import"),
            QStringLiteral("cannot read ") + file
                + (large ? QStringLiteral(": larger than %1 MiB, more than any backup").arg(kMaxTextFileBytes >> 20)
                         : QString()));
    }
    try {
        // The file is read before the library is opened, so a bad FILE fails without touching the
        // library.
        const CtlLibrary opened = openLibrary(libraryPathFrom(parser), true);
        ImportResult result;
        try {
            result = Backup::import(*text, *opened.library);
        } catch (const BackupException &error) {
            // What came before a faulty record stays imported, as in the program.
            writeBack(opened);
            // The exit status is ctlFailed even though the records before the faulty one were
            // saved.
            return failed(ctx, QStringLiteral("import"), error.message());
        }
        // A failure while writing back is caught below like any other std::exception.
        writeBack(opened);
        ctx.out << result.summary() << "\n";
        return ctlOk;
    } catch (const std::exception &error) {
        return failed(ctx, QStringLiteral("import"), QString::fromUtf8(error.what()));
    }
}

// Videos are printed in the order videos() gives them.
int runList(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints one line per video, newest first: canonical key, title and link, tab-separated."));
    parser.addOption(libraryOption());
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object per line instead."));
    parser.addOption(json);
    if (const auto stop = parseCommand(parser, QStringLiteral("list"), args, ctx))
        return *stop;
    try {
        const CtlLibrary opened = openLibrary(libraryPathFrom(parser), false);
        for (const auto &video : opened.library->videos()) {
            if (!parser.isSet(json)) {
                // Tabs and line breaks inside a title would break the columns.
                QString title = video->title;
                title.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
                ctx.out << video->canonicalKey << '\t' << title << '\t' << video->url << "\n";
                continue;
            }
            // In JSON mode each video becomes its own object on its own line, with the title left
            // as it is.
            rapidjson::StringBuffer buffer;
            JsonWriter w(buffer);
            w.StartObject();
            w.Key("canonicalKey");
            writeText(w, video->canonicalKey);
            w.Key("title");
            writeText(w, video->title);
            w.Key("url");
            writeText(w, video->url);
            w.EndObject();
            ctx.out << QString::fromUtf8(buffer.GetString()) << "\n";
        }
        return ctlOk;
    } catch (const std::exception &error) {
        return failed(ctx, QStringLiteral("list"), QString::fromUtf8(error.what()));
    }
}

// Handing over returns ctlOk whatever the texts held; adding directly returns ctlOk only when
// every text held a link.
int runAdd(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Adds the first link of each text to the library and prints added, duplicate or invalid "
                       "per text. While Kavrel is running, the links are handed to it instead."));
    parser.addOption(libraryOption());
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("A link, or a text that holds one."),
                                 QStringLiteral("TEXT…"));
    if (const auto stop = parseCommand(parser, QStringLiteral("add"), args, ctx))
        return *stop;
    const QStringList texts = parser.positionalArguments();
    if (texts.isEmpty()) {
        ctx.err << "kavrelctl add: give at least one TEXT\n";
        return ctlUsage;
    }
    try {
        const QString path = libraryPathFrom(parser);
        ensureLibraryFolder(path);
        // The probe lives only for this if statement and is destroyed before openLibrary below
        // runs; failing to lock means the library is held elsewhere, and the links are handed to
        // that holder instead of written to the file.
        if (LibraryLock probe(path); !lockLibrary(probe)) {
            QList<HandOver> items;
            for (const QString &text : texts)
                if (const auto link = LinkParser::firstUrl(text))
                    items.append({link->toString(), false});
            if (!SingleInstance::handOver(path, items))
                return failed(ctx, QStringLiteral("add"), QStringLiteral("Kavrel holds the library but does not answer"));
            // The count is of links, not of texts: three texts, one without a link, print "handed
            // 2".
            ctx.out << "handed " << items.size() << " link(s) to the running Kavrel\n";
            return ctlOk;
        }
        const CtlLibrary opened = openLibrary(path, true);
        bool allAdded = true;
        for (const QString &text : texts) {
            const auto link = LinkParser::firstUrl(text);
            // A text without a link becomes an invalid result without touching the library; links
            // are added with select off.
            const AddResult result = link ? opened.library->add(*link, {.select = false})
                                          : AddResult{AddOutcome::invalid, nullptr};
            switch (result.outcome) {
            case AddOutcome::added: ctx.out << "added\t" << result.video->canonicalKey << "\n"; break;
            // A duplicate is reported with the key of the video that the add returned.
            case AddOutcome::duplicate: ctx.out << "duplicate\t" << result.video->canonicalKey << "\n"; break;
            case AddOutcome::invalid:
                ctx.out << "invalid\n";
                allAdded = false;
                break;
            }
        }
        // One write after all texts, so added videos are saved even when some text was invalid.
        writeBack(opened);
        return allAdded ? ctlOk : ctlFailed;
    } catch (const std::exception &error) {
        return failed(ctx, QStringLiteral("add"), QString::fromUtf8(error.what()));
    }
}

// Four registrations, one per command here, each pairing a name and a summary with its run
// function.
const CommandRegistration exportCommand(
    {QStringLiteral("export"), QStringLiteral("Write a backup (or a web page) of the library or of some videos."), runExport});
const CommandRegistration importCommand(
    {QStringLiteral("import"), QStringLiteral("Import a backup or a text with links into the library."), runImport});
const CommandRegistration listCommand(
    {QStringLiteral("list"), QStringLiteral("List the library's videos: key, title, link."), runList});
const CommandRegistration addCommand(
    {QStringLiteral("add"), QStringLiteral("Add links to the library (or hand them to the running Kavrel)."), runAdd});

} // namespace
