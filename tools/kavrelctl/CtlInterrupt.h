#pragma once

#include <QObject>
#include <QTimer>

// Ctrl+C as a signal on the event loop, so a command can wind down the way the program's own
// cancel buttons do. A second Ctrl+C ends the process at once.
class CtlInterrupt : public QObject
{
    Q_OBJECT

public:
    explicit CtlInterrupt(QObject *parent = nullptr);
    ~CtlInterrupt() override;

Q_SIGNALS:
    void interrupted();

private:
    QTimer m_poll;
};
