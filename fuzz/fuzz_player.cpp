// Feeds what a web page could relay from the embedded player's frame to the player's controller, one
// message per line, and aborts when a property the screens rely on breaks: the state and the
// position change only through a notification, the position stays a finite number, the end is told
// exactly when the state becomes 0, and a message beyond the size bound changes nothing.

#include "ui/player/PlayerController.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what, const QString &message)
{
    std::fprintf(stderr, "property broken: %s\n  message: %s\n", what, qUtf8Printable(message.left(200)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PlayerController controller;
    int changes = 0;
    int ends = 0;
    QObject::connect(&controller, &PlayerController::changed, [&] { ++changes; });
    QObject::connect(&controller, &PlayerController::ended, [&] { ++ends; });

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n')) {
        const QString message = QString::fromUtf8(line);
        const double time = controller.time();
        const int state = controller.state();
        const int changesBefore = changes;
        const int endsBefore = ends;
        controller.handle(message);
        const bool moved = controller.time() != time || controller.state() != state;
        if (moved != (changes != changesBefore))
            fail("a change of state or position is notified, once, and nothing else is", message);
        if (changes - changesBefore > 1)
            fail("at most one notification per message", message);
        if (!std::isfinite(controller.time()))
            fail("the position is a finite number", message);
        if ((ends != endsBefore) != (controller.state() == 0 && state != 0))
            fail("the end is told when the state becomes 0, and only then", message);
        if (message.toUtf8().size() > PlayerController::maxMessageBytes && moved)
            fail("a message over the size bound changes nothing", message);
    }
    return 0;
}
