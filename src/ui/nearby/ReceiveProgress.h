#pragma once

#include "services/nearby/ReceiveState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <optional>

class AppServices;

// What the receive banner shows of the transfer being received, and its buttons.
class ReceiveProgress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // output
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)

public:
    enum class Phase { None, Receiving, Done, Failed };
    Q_ENUM(Phase)

    explicit ReceiveProgress(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    [[nodiscard]] Phase phase() const;
    [[nodiscard]] QString text() const;
    // The bytes received so far, while receiving.
    [[nodiscard]] QString receivedText() const;
    [[nodiscard]] double fraction() const { return m_state ? m_state->fraction() : 0.0; }

    // "Отменить": stops receiving; the banner goes.
    Q_INVOKABLE void cancel();
    // "Готово": the finished transfer is put away.
    Q_INVOKABLE void finish();
    // "Показать": the folder the files went to, in the system's file browser.
    Q_INVOKABLE void showFolder() const;

Q_SIGNALS:
    void servicesChanged();
    void changed();

private:
    void read();

    QPointer<AppServices> m_services;
    std::optional<ReceiveState> m_state;
};
