/*
 * Backs the send sheet's device list. readDevices() mirrors the Nearby service's devices, while
 * each device's send state, progress and cancel flag live in hashes keyed by device id, so they
 * survive resets and reorderings of the rows. tap() either flags a running send's cancel or starts
 * send(), a coroutine that builds the document, hands it to the service and writes each reported
 * phase back through setState(), which re-announces only that device's row. pickFiles() adds the
 * files chosen in the dialog to m_files, which both the summary and each row's status read.
 */
#include "nearby/NearbySendModel.h"

#include "nearby/DeviceIcon.h"
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "files/PlatformFileDialogs.h"
#include "services/nearby/Nearby.h"
#include "services/nearby/TransferDocument.h"

#include <cmath>
#include <qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// One dialog object for the process, created on first use and shared by every model that isn't
// given other dialogs.
FileDialogs &platformDialogs()
{
    static PlatformFileDialogs dialogs;
    return dialogs;
}

// Long enough to see the check mark before the sheet goes.
constexpr auto kShowSent = 900ms;

} // namespace

NearbySendModel::NearbySendModel(QObject *parent) : QAbstractListModel(parent), m_dialogs(&platformDialogs())
{
    // A language change rewrites summary, hint and each row's status; only StatusRole is
    // announced, since the other roles hold no translated words.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        Q_EMIT changed();
        if (!m_devices.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {StatusRole});
    });
}

NearbySendModel::~NearbySendModel() = default;

void NearbySendModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // Leaves the old service's signals before joining the new one, so a replaced service can't
    // refill the list.
    if (Nearby *old = nearby())
        disconnect(old, nullptr, this, nullptr);
    m_services = services;
    if (Nearby *now = nearby()) {
        connect(now, &Nearby::changed, this, &NearbySendModel::readDevices);
        // The list is built afresh while the sheet is open, so no device that left stays in it.
        now->refresh();
    }
    // Read even with no service, which empties the list.
    readDevices();
    Q_EMIT servicesChanged();
}

void NearbySendModel::setVideoIds(const QStringList &ids)
{
    if (m_videoIds == ids)
        return;
    m_videoIds = ids;
    Q_EMIT videoIdsChanged();
    Q_EMIT changed();
}

Nearby *NearbySendModel::nearby() const
{
    return m_services ? m_services->nearby() : nullptr;
}

void NearbySendModel::readDevices()
{
    // Devices with equal names keep the service's relative order, as the sort is stable.
    QList<NearbyDevice> devices = nearby() ? nearby()->devices() : QList<NearbyDevice>();
    // The service lists them by name already; kept so here whatever it does.
    std::stable_sort(
        devices.begin(), devices.end(), [](const NearbyDevice &a, const NearbyDevice &b) { return a.name < b.name; });
    const auto ids = [](const QList<NearbyDevice> &list) {
        QStringList result;
        for (const NearbyDevice &device : list)
            result.append(device.id);
        return result;
    };
    // Same ids in the same order means values changed in place, announced as one dataChanged over
    // all rows so views keep their rows; any join, leave or reorder resets the model instead.
    if (ids(devices) == ids(m_devices)) {
        m_devices = devices;
        if (!m_devices.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    } else {
        beginResetModel();
        m_devices = devices;
        endResetModel();
    }
    Q_EMIT changed();
}

QString NearbySendModel::summary() const
{
    QStringList parts;
    // Only ids the library still resolves count as videos; the file part gives the count and total
    // size of all added files, and with neither part the prompt to choose is shown.
    const qint64 videos = videoCount();
    if (videos > 0)
        parts.append(Fmt::videos(videos));
    if (!m_files.isEmpty()) {
        qint64 bytes = 0;
        for (const OutgoingFile &file : m_files)
            bytes += file.file.size;
        parts.append(trf(QStringLiteral("Файлов: {n}"), {{QStringLiteral("n"), QString::number(m_files.size())}})
            + QStringLiteral(" · ") + Fmt::fileSize(bytes));
    }
    return parts.isEmpty() ? ::tr("Выберите файлы и устройство") : parts.join(QStringLiteral(" · "));
}

QString NearbySendModel::hint() const
{
    // Checked in order: a missing or stopped service outranks an empty list, and a list with
    // devices has no hint.
    if (!nearby() || !nearby()->running())
        return ::tr("Передача выключена — включите её в Настройках Kavrel.");
    if (m_devices.isEmpty())
        return ::tr("Откройте Kavrel на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android или Windows. "
                    "Оно появится здесь само.");
    return {};
}

QString NearbySendModel::statusText(State state, double progress, const NearbyDevice &device, bool withFiles)
{
    // A send's state wins; only a row with no send yet tells of an old peer or the device's kind.
    switch (state) {
    case State::Waiting: return ::tr("Ждём ответа там…");
    // Rounded to the nearest percent: progress 0.374 shows as 37 %.
    case State::Moving: return QString::number(std::lround(progress * 100)) + QStringLiteral(" %");
    case State::Sent: return ::tr("Доставлено");
    case State::Declined: return ::tr("Там отказались");
    case State::Cancelled: return ::tr("Отменено");
    case State::Failed: return ::tr("Не получилось — Kavrel там открыт?");
    case State::None: break;
    }
    // Peers below version 2 get links only (see send()), which the row says before anything is
    // sent.
    if (withFiles && device.v < 2)
        return ::tr("Там старая версия Kavrel: уйдут только ссылки");
    return device.kind();
}

NearbySendModel::Mark NearbySendModel::markOf(State state)
{
    // Cancelled falls back to the plane of an idle row, and tap() treats it as idle, so the row
    // can send again.
    switch (state) {
    case State::Waiting: return Mark::Spinner;
    case State::Moving: return Mark::Ring;
    case State::Sent: return Mark::Check;
    case State::Declined:
    case State::Failed: return Mark::Exclamation;
    case State::Cancelled:
    case State::None: break;
    }
    return Mark::Plane;
}

// Failed, and any value outside the listed cases, maps to State::Failed.
NearbySendModel::State NearbySendModel::stateOf(SendResult result)
{
    switch (result) {
    case SendResult::Done: return State::Sent;
    case SendResult::Declined: return State::Declined;
    case SendResult::Cancelled: return State::Cancelled;
    case SendResult::Failed: break;
    }
    return State::Failed;
}

int NearbySendModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant NearbySendModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const NearbyDevice &device = m_devices.at(index.row());
    // A device with no send yet reads as State::None with progress 0, the hashes' defaults.
    const State state = m_states.value(device.id, State::None);
    switch (role) {
    case IdRole: return device.id;
    case NameRole: return device.name;
    case IconRole: return DeviceIcon::of(device.os);
    case StatusRole: return statusText(state, m_progress.value(device.id), device, !m_files.isEmpty());
    case MarkRole: return QVariant::fromValue(markOf(state));
    case ProgressRole: return m_progress.value(device.id);
    case StateRole: return QVariant::fromValue(state);
    default: return {};
    }
}

QHash<int, QByteArray> NearbySendModel::roleNames() const
{
    return {
        {IdRole, "deviceId"},
        {NameRole, "name"},
        {IconRole, "icon"},
        {StatusRole, "status"},
        {MarkRole, "mark"},
        {ProgressRole, "progress"},
        {StateRole, "sendState"},
    };
}

bool NearbySendModel::cancelRequested(const QString &deviceId) const
{
    // No send started for the device means no cancel asked; the flag stays set after its send
    // ends, until a new send replaces the cancel object.
    const std::shared_ptr<NearbyCancel> cancel = m_cancels.value(deviceId);
    return cancel && cancel->cancelled;
}

void NearbySendModel::rowChanged(const QString &deviceId)
{
    // Every row is scanned, so an id listed twice updates both; an id no longer listed emits
    // nothing, and its state stays in the hashes.
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices[row].id == deviceId)
            Q_EMIT dataChanged(index(row), index(row), {StatusRole, MarkRole, ProgressRole, StateRole});
    }
}

void NearbySendModel::setState(const QString &deviceId, State state, std::optional<double> progress)
{
    // A call without progress keeps the stored progress; nothing is emitted when neither the state
    // nor a given progress differs, as with repeated reports of the same fraction.
    const bool sameState = m_states.value(deviceId, State::None) == state;
    const bool sameProgress = !progress || m_progress.value(deviceId) == *progress;
    if (sameState && sameProgress)
        return;
    m_states.insert(deviceId, state);
    if (progress)
        m_progress.insert(deviceId, *progress);
    rowChanged(deviceId);
}

QByteArray NearbySendModel::document() const
{
    QList<const Video *> videos;
    if (!m_services)
        return {};
    // Ids whose video has left the library are skipped, as in videoCount().
    for (const QString &id : m_videoIds) {
        if (const Video *video = m_services->library()->byId(id))
            videos.append(video);
    }
    return TransferDocument::make(*m_services->library(), videos, m_files);
}

void NearbySendModel::tap(int row)
{
    if (row < 0 || row >= m_devices.size())
        return;
    // A copy, since the send outlives any later reset of m_devices.
    const NearbyDevice device = m_devices.at(row);
    const State state = m_states.value(device.id, State::None);
    // A tap on a busy row never starts a second send to the same device.
    if (state == State::Waiting || state == State::Moving) {
        // The send stops at its next chunk, or, while it still waits, once the answer comes.
        if (const std::shared_ptr<NearbyCancel> cancel = m_cancels.value(device.id))
            cancel->cancelled = true;
        return;
    }
    // With nothing to send the tap opens the file dialog instead of sending an empty document.
    if (videoCount() == 0 && m_files.isEmpty()) {
        addFiles();
        return;
    }
    send(device); // not awaited: each device's send goes on by itself
}

qint64 NearbySendModel::videoCount() const
{
    qint64 count = 0;
    if (m_services) {
        for (const QString &id : m_videoIds)
            count += m_services->library()->byId(id) ? 1 : 0;
    }
    return count;
}

QCoro::Task<> NearbySendModel::send(NearbyDevice device)
{
    // self and service are checked after every await: the sheet or the service may be gone by
    // then.
    QPointer<NearbySendModel> self(this);
    QPointer<Nearby> service = nearby();
    if (!service)
        co_return;
    const QString id = device.id;
    const QString name = device.name;
    // A fresh cancel object per send replaces the device's earlier one, so an old flag can't stop
    // the new send.
    auto cancel = std::make_shared<NearbyCancel>();
    m_cancels.insert(id, cancel);
    // Progress goes back to 0 with the waiting state, so a retry doesn't show the previous send's
    // fraction.
    setState(id, State::Waiting, 0.0);
    // Built once when the send starts: videos or files changed later don't alter a send already
    // under way.
    QByteArray body = document();
    // Such a peer knows nothing of files; it gets the links alone.
    QList<OutgoingFile> files = device.v < 2 ? QList<OutgoingFile>() : m_files;
    // Named rather than made inside the awaited call: GCC 12 destroys some temporaries of a
    // co_await expression twice.
    std::function<void()> onAccepted = [self, id] {
        if (self)
            self->setState(id, State::Moving);
    };
    // A total below 1 gives 0 instead of dividing by zero; 512 of 2048 bytes gives 0.25.
    std::function<void(qint64, qint64)> onProgress = [self, id](qint64 sent, qint64 total) {
        if (self)
            self->setState(id, State::Moving, total < 1 ? 0.0 : double(sent) / double(total));
    };
    QCoro::Task<SendResult> sending = service->send(
        std::move(device), std::move(body), cancel, std::move(files), std::move(onAccepted), std::move(onProgress));
    const SendResult result = co_await std::move(sending);
    if (!self)
        co_return;
    // The final state replaces Moving; progress stays at its last report.
    self->setState(id, stateOf(result));
    // Only a delivery is followed by the pause and the delivered signal; a declined, cancelled or
    // failed row keeps its mark and the sheet stays open.
    if (result != SendResult::Done)
        co_return;
    co_await QCoro::sleepFor(kShowSent);
    if (!self)
        co_return;
    Q_EMIT self->delivered(trf(QStringLiteral("Отправлено на «{name}»"), {{QStringLiteral("name"), name}}));
}

void NearbySendModel::addFiles()
{
    // m_picking keeps a second dialog from opening while one is up.
    if (!m_picking)
        pickFiles(); // not awaited: the dialog answers when the user is done
}

QCoro::Task<> NearbySendModel::pickFiles()
{
    QPointer<NearbySendModel> self(this);
    m_picking = true;
    QCoro::Task<QList<QUrl>> choosing = m_dialogs->chooseOpenFiles(::tr("Добавить файлы"));
    const QList<QUrl> chosen = co_await std::move(choosing);
    if (!self)
        co_return;
    // Cleared only once the dialog has answered and the model still exists.
    m_picking = false;
    bool added = false;
    for (const QUrl &url : chosen) {
        // Only what lies on this device can be streamed from here.
        if (!url.isLocalFile())
            continue;
        // Each file gets the index it will have in m_files, counting the files already there.
        m_files.append(TransferDocument::outgoing(url.toLocalFile(), int(m_files.size())));
        added = true;
    }
    // A cancelled dialog or only non-local URLs change nothing and emit nothing.
    if (!added)
        co_return;
    Q_EMIT changed();
    // Rows are told too, since once files are added an old peer's row shows its links-only
    // warning.
    if (!m_devices.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {StatusRole});
}
