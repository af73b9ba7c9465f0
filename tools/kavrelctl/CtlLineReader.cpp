#include "CtlLineReader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <iostream>
#include <string>
#include <thread>

CtlLineReader::CtlLineReader(QObject *parent) : QObject(parent) { }

void CtlLineReader::start()
{
    if (std::exchange(m_started, true))
        return;
    QPointer<CtlLineReader> self(this);
    // Detached: a thread blocked on the terminal cannot be joined, and the process may end while
    // it waits. It only ever posts to the event loop.
    std::thread([self] {
        std::string text;
        while (std::getline(std::cin, text)) {
            const QString line = QString::fromUtf8(text.data(), qsizetype(text.size()));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, line] {
                    if (self)
                        Q_EMIT self->line(line);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    Q_EMIT self->ended();
            },
            Qt::QueuedConnection);
    }).detach();
}
