/*
 * Entry point of kavrelctl. It sets up the application and logging, takes an optional leading
 * --lang, answers top-level help and version itself, and otherwise hands the first remaining
 * argument to the command registered under that name, passing the arguments after it. Commands
 * reach the registry through CommandRegistration objects in their own files, and the command's
 * return value is the process exit code.
 */
#include "Command.h"
#include "core/AppIdentity.h"
#include "core/Log.h"
#include "core/L10n.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <optional>

std::vector<Command> &CommandRegistry::all()
{
    // A function-local static is built on its first call, so static registrations in any
    // translation unit find it ready whatever the initialization order.
    static std::vector<Command> commands;
    return commands;
}

const Command *CommandRegistry::find(const QString &name)
{
    // A linear search that returns the first match, so a name registered twice resolves to the
    // earlier registration.
    for (const Command &command : all())
        if (command.name == name)
            return &command;
    return nullptr;
}

namespace {

void usage(QTextStream &to)
{
    // A copy, so sorting by name for display leaves the registry's own order untouched.
    auto commands = CommandRegistry::all();
    std::sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    to << "Usage: kavrelctl [--lang ru|en|uk] COMMAND [OPTIONS]\n\n"
          "Works with Kavrel's library and links from the command line.\n"
          "'kavrelctl --version' shows the version and the build number.\n\nCommands:\n";
    for (const Command &command : commands)
        to << "  " << command.name.leftJustified(12) << command.summary << "\n";
    to << "\n'kavrelctl COMMAND --help' tells more about a command.\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    applyAppIdentity();
    installLogFormat();
    QTextStream out(stdout);
    QTextStream err(stderr);
    CtlContext ctx{out, err};

    QStringList args = app.arguments().mid(1);
    // The language of the texts commands print; without --lang, the system's.
    std::optional<QString> language;
    // --lang is recognised only as the very first argument; anywhere later it goes to the command.
    // For example, "--lang=uk add" yields "uk" through mid(7), 7 being the length of "--lang=".
    if (!args.isEmpty() && (args.first() == u"--lang" || args.first().startsWith(u"--lang="))) {
        const QString option = args.takeFirst();
        if (option.startsWith(u"--lang="))
            language = option.mid(7);
        else if (!args.isEmpty())
            language = args.takeFirst();
        // A bare --lang with nothing after it leaves `language` unset and is a usage error as
        // well.
        if (!language || !L10n::isSupported(*language)) {
            err << "kavrelctl: --lang takes ru, en or uk\n";
            usage(err);
            return ctlUsage;
        }
    }
    // This runs before any usage, help or command text is printed, so all of them use the chosen
    // language.
    L10n::resolve(language);
    if (args.isEmpty()) {
        usage(err);
        return ctlUsage;
    }
    // Asked-for help goes to stdout with exit 0, while a missing or unknown command prints the
    // same usage to stderr with exit 2.
    if (args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help") {
        usage(out);
        return ctlOk;
    }
    if (args.first() == u"--version" || args.first() == u"-v") {
        out << "kavrelctl " << appVersion() << " (build " << KAVREL_BUILD_NUMBER << ")\n";
        return ctlOk;
    }
    const QString name = args.takeFirst();
    const Command *command = CommandRegistry::find(name);
    if (!command) {
        err << "kavrelctl: unknown command '" << name << "'\n";
        usage(err);
        return ctlUsage;
    }
    return command->run(args, ctx);
}
