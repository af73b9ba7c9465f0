#pragma once

#include <QObject>

// Lines typed on the terminal, delivered on the event loop. Reading blocks, so it happens on a
// thread of its own; answers to questions arrive while transfers go on.
class CtlLineReader : public QObject
{
    Q_OBJECT

public:
    explicit CtlLineReader(QObject *parent = nullptr);

    void start();

Q_SIGNALS:
    void line(const QString &text);
    void ended(); // no more input

private:
    bool m_started = false;
};
