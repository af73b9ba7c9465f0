#include "Command.h"
#include "core/AppIdentity.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

std::vector<Command> &CommandRegistry::all()
{
    static std::vector<Command> commands;
    return commands;
}

const Command *CommandRegistry::find(const QString &name)
{
    for (const Command &command : all())
        if (command.name == name)
            return &command;
    return nullptr;
}

namespace {

void usage(QTextStream &to)
{
    auto commands = CommandRegistry::all();
    std::sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    to << "Usage: kavrelctl [--lang ru|en|uk] COMMAND [OPTIONS]\n\n"
          "Works with Kavrel's library and links from the command line.\n\nCommands:\n";
    for (const Command &command : commands)
        to << "  " << command.name.leftJustified(12) << command.summary << "\n";
    to << "\n'kavrelctl COMMAND --help' tells more about a command.\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    applyAppIdentity();
    QTextStream out(stdout);
    QTextStream err(stderr);
    CtlContext ctx{out, err};

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return ctlUsage;
    }
    if (args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help") {
        usage(out);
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
