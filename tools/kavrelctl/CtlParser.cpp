#include "CtlParser.h"

std::optional<int> parseCommand(QCommandLineParser &parser, const QString &command, const QStringList &args,
                                CtlContext &ctx)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(QStringList{QStringLiteral("kavrelctl ") + command} + args)) {
        ctx.err << "kavrelctl " << command << ": " << parser.errorText() << "\n";
        ctx.err << "Try 'kavrelctl " << command << " --help'.\n";
        return ctlUsage;
    }
    if (parser.isSet(help)) {
        // The parser names the program by its path; the first line is rewritten to name the command.
        QString text = parser.helpText();
        text = text.mid(text.indexOf(u'\n') + 1);
        ctx.out << "Usage: kavrelctl " << command << " [options]\n" << text;
        return ctlOk;
    }
    return std::nullopt;
}
