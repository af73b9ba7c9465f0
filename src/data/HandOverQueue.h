#pragma once

#include "data/HandOver.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <qcorotask.h>

// What the program is handed on its command line (or by a second start): backup files and links.
// Items that arrive while nobody listens wait until the shell takes them.
class HandOverQueue : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The items the arguments stand for: files ending in ".kavrel" or ".json" (any case) are read
    // as text, arguments starting with "http" are links, everything else is ignored. The links of
    // one start travel together, one a line, in one item where the first of them stood: the add
    // sheet lists them all at once rather than one sheet after another.
    [[nodiscard]] static QList<HandOver> collect(const QStringList &args);

    QCoro::Task<> start(QStringList args);
    // Hands an item to the listener, or keeps it until one takes the pending items.
    void deliver(const HandOver &item);
    [[nodiscard]] QList<HandOver> takePending();

Q_SIGNALS:
    void arrived(const HandOver &item);

private:
    QList<HandOver> m_pending;
};
