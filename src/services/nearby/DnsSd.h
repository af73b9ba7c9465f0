#pragma once

#include "services/nearby/DnsSdService.h"

#include <QObject>
#include <memory>

// The platform's service discovery as the nearby service needs it: one registration and one
// browse of one type at a time, and resolving what was found.
class DnsSd : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // This platform's own facility; each platform's backend defines it in its source file.
    [[nodiscard]] static std::unique_ptr<DnsSd> platform(QObject *parent = nullptr);

    // False with `error` set when the facility cannot be used (no daemon, name conflict).
    virtual bool registerService(const DnsSdService &service, QString *error) = 0;
    virtual void unregisterService() = 0;
    virtual bool browse(const QString &type, QString *error) = 0;
    virtual void stopBrowsing() = 0;
    // Answers later with `resolved` (or nothing when the service went away).
    virtual void resolve(const DnsSdService &found) = 0;

Q_SIGNALS:
    void found(const DnsSdService &service);
    void resolved(const DnsSdService &service);
    void updated(const DnsSdService &service);
    void lost(const DnsSdService &service);
};
