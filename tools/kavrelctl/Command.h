#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

// What every command gets: its own arguments (after the command name) and the output streams.
struct CtlContext
{
    QTextStream &out;
    QTextStream &err;
};

// Exit codes: 0 done, 1 failed (the reason on stderr), 2 usage error.
enum CtlExit { ctlOk = 0, ctlFailed = 1, ctlUsage = 2 };

struct Command
{
    QString name;
    QString summary;
    std::function<int(const QStringList &args, CtlContext &ctx)> run;
};

// Commands register themselves from their own source file with a static CommandRegistration.
class CommandRegistry
{
public:
    static std::vector<Command> &all();
    static const Command *find(const QString &name);
};

struct CommandRegistration
{
    explicit CommandRegistration(Command command) { CommandRegistry::all().push_back(std::move(command)); }
};
