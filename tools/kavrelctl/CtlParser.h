#pragma once

#include "Command.h"

#include <QCommandLineParser>
#include <optional>

// Parses a command's options with --help; answers an exit code when the command must stop
// (help shown: 0; usage error: 2 with the message on stderr).
std::optional<int> parseCommand(QCommandLineParser &parser, const QString &command, const QStringList &args,
                                CtlContext &ctx);
