#pragma once

#include "services/nearby/NearbyCancel.h"
#include "services/nearby/NearbyDevice.h"
#include "services/nearby/OutgoingFile.h"
#include "services/nearby/SendResult.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>
#include <memory>
#include <qcorotask.h>

class AppServices;
class FileDialogs;
class Nearby;

// The send sheet: the devices around (one row each, sorted by name) with how each one's send
// went, the files the user added, and the line that sums up what goes. Tapping a device sends,
// or cancels the send under way; several devices can be sent to at once. The sheet owns the
// model: once it is gone, sends still running go on, but nothing they report is shown.
class NearbySendModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The videos to send; none when only files go.
    Q_PROPERTY(QStringList videoIds READ videoIds WRITE setVideoIds NOTIFY videoIdsChanged)
    // output
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // Why there is nothing to tap ("" when there are devices).
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // No device found yet: the radar searches.
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed)

public:
    enum class State { None, Waiting, Moving, Sent, Declined, Cancelled, Failed };
    Q_ENUM(State)
    // What the row shows at its right end.
    enum class Mark { Plane, Spinner, Ring, Check, Exclamation };
    Q_ENUM(Mark)
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IconRole, StatusRole, MarkRole, ProgressRole, StateRole };

    explicit NearbySendModel(QObject *parent = nullptr);
    ~NearbySendModel() override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QStringList videoIds() const { return m_videoIds; }
    void setVideoIds(const QStringList &ids);

    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool searching() const { return m_devices.isEmpty(); }
    [[nodiscard]] int fileCount() const { return int(m_files.size()); }
    [[nodiscard]] const QList<OutgoingFile> &files() const { return m_files; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The status line and the mark of a device in `state`; `oldPeer` with files added names
    // what such a peer will miss.
    [[nodiscard]] static QString statusText(State state, double progress, const NearbyDevice &device, bool withFiles);
    [[nodiscard]] static Mark markOf(State state);
    [[nodiscard]] static State stateOf(SendResult result);

    // What the sheet sends: the videos as a backup document whose video list ends with the files.
    [[nodiscard]] QByteArray document() const;
    [[nodiscard]] State state(const QString &deviceId) const { return m_states.value(deviceId, State::None); }
    [[nodiscard]] double progress(const QString &deviceId) const { return m_progress.value(deviceId); }
    [[nodiscard]] bool cancelRequested(const QString &deviceId) const;

    // The row's device: cancels its send under way, else sends (or asks for files when there is
    // nothing to send).
    Q_INVOKABLE void tap(int row);
    // The system's open dialog; the chosen local files are added.
    Q_INVOKABLE void addFiles();
    // The dialog the files are chosen in (tests use their own).
    void setDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }

Q_SIGNALS:
    void servicesChanged();
    void videoIdsChanged();
    void changed();
    // A send arrived, and a moment has passed so that it was seen: the sheet closes with `notice`.
    void delivered(const QString &notice);

private:
    void readDevices();
    void setState(const QString &deviceId, State state, std::optional<double> progress = std::nullopt);
    void rowChanged(const QString &deviceId);
    [[nodiscard]] Nearby *nearby() const;
    [[nodiscard]] qint64 videoCount() const;
    QCoro::Task<> send(NearbyDevice device);
    QCoro::Task<> pickFiles();

    QPointer<AppServices> m_services;
    QStringList m_videoIds;
    QList<NearbyDevice> m_devices;
    QHash<QString, State> m_states;
    QHash<QString, double> m_progress;
    QHash<QString, std::shared_ptr<NearbyCancel>> m_cancels;
    QList<OutgoingFile> m_files;
    FileDialogs *m_dialogs;
    bool m_picking = false;
};
