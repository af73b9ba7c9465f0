#pragma once

#include "files/Imports.h"
#include "overlays/Answer.h"
#include "services/nearby/IncomingTransfer.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqml.h>

class AppServices;

// The offers of nearby devices, one sheet at a time: those that waited for the shell first, then
// each as it arrives. The screen opens a sheet for `current` whenever `ready` and hands its answer
// to `show`; the sheet answers "accept" or "decline", and a sheet closed any other way answers
// nothing, which the sender in time takes for a refusal.
class IncomingOffers : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // Where an accepted offer's links are imported, which tells their outcome.
    Q_PROPERTY(Imports *imports READ imports WRITE setImports NOTIFY importsChanged)
    // output
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QVariantMap current READ current NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit IncomingOffers(QObject *parent = nullptr);
    ~IncomingOffers() override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] Imports *imports() const { return m_imports; }
    void setImports(Imports *imports);

    // An offer waits and no sheet shows one.
    [[nodiscard]] bool ready() const { return !m_queue.isEmpty() && !m_sheet; }
    // What the sheet shows of the first waiting offer (IncomingOffer::describe); empty when none.
    [[nodiscard]] QVariantMap current() const { return m_current; }
    [[nodiscard]] int count() const { return int(m_queue.size()); }

    // The sheet of `current` opened with this answer.
    Q_INVOKABLE void show(Answer *answer);
    // An offer as it arrives; it waits behind those already there.
    void receive(const IncomingTransfer &transfer);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void importsChanged();
    void changed();

private:
    void start();
    void answered(const QVariant &value);
    void update();

    QPointer<AppServices> m_services;
    QPointer<Imports> m_imports;
    QList<IncomingTransfer> m_queue;
    QVariantMap m_current;
    QPointer<Answer> m_sheet;
    bool m_complete = false;
    bool m_started = false;
};
