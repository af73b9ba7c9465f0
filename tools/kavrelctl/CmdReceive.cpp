// kavrelctl receive: a receiver in the terminal. Every offer is shown and asked about; nothing is
// taken without a yes.

#include "Command.h"
#include "CtlInterrupt.h"
#include "CtlLibrary.h"
#include "CtlLineReader.h"
#include "CtlParser.h"
#include "core/Fmt.h"
#include "data/Backup.h"
#include "data/Prefs.h"
#include "services/nearby/Nearby.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <deque>

namespace {

// One offer at a time: shown, asked about, then received to the end before the next is shown.
class Receiver
{
public:
    // Keeps references to nearby, ctx and loop, which must outlive the receiver; runReceive
    // declares all three before it.
    Receiver(Nearby &nearby, CtlContext &ctx, QString libraryPath, bool once, QEventLoop &loop) :
        m_nearby(nearby), m_ctx(ctx), m_libraryPath(std::move(libraryPath)), m_once(once), m_loop(loop)
    {
    }

    // Once closing, new offers are declined at once. Otherwise they are queued, and one is shown
    // only when nothing is current, so offers arriving during a transfer wait their turn.
    void offered(const IncomingTransfer &transfer)
    {
        if (m_closing) {
            m_nearby.decline(transfer);
            return;
        }
        m_waiting.push_back(transfer);
        if (!m_current)
            next();
    }

    void answered(const QString &line)
    {
        // Lines typed while no question is open, such as during a transfer, are ignored.
        if (!m_current || !m_asking)
            return;
        m_asking = false;
        const QString answer = line.trimmed().toLower();
        // Only "y" or "yes", in any case, accepts; any other answer, including an empty line,
        // declines, as the [y/N] prompt says.
        if (answer == u"y" || answer == u"yes")
            accept();
        else
            finish(u"declined"_qs, true, [&] { m_nearby.decline(*m_current); });
    }

    // No more answers can come: what waits is declined, what is being received goes on.
    void inputEnded()
    {
        m_closing = true;
        for (const IncomingTransfer &transfer : std::exchange(m_waiting, {}))
            m_nearby.decline(transfer);
        // An offer whose files are being received is left to finish; finish then sees m_closing
        // with an empty queue and exits the loop.
        if (m_current && m_asking) {
            m_asking = false;
            m_ctx.out << "\n";
            finish(u"declined"_qs, true, [&] { m_nearby.decline(*m_current); });
        } else if (!m_current) {
            m_loop.exit(m_status);
        }
    }

    // Exits the loop at once with ctlFailed without going through finish: an offer still at the
    // prompt is declined, one being received is cancelled, and every queued offer is declined.
    void interrupted()
    {
        m_closing = true;
        for (const IncomingTransfer &transfer : std::exchange(m_waiting, {}))
            m_nearby.decline(transfer);
        if (m_current && m_asking)
            m_nearby.decline(*m_current);
        else if (m_current)
            m_nearby.cancelReceive();
        if (m_current) {
            m_ctx.out << "\ncancelled\n";
            m_ctx.out.flush();
        }
        m_loop.exit(ctlFailed);
    }

    // Acts only while files of the current offer are arriving. Progress lines are at least 200 ms
    // apart; m_shown is invalid when receiving starts, so the first update always prints. On
    // completion the offer counts as received only when no file failed and the links were
    // imported.
    void stateChanged()
    {
        if (!m_current || !m_receiving)
            return;
        // auto drops any reference, so state is a copy whose fields still hold after
        // clearReceiveState.
        const auto state = m_nearby.receiveState();
        if (!state)
            return;
        if (!state->done) {
            if (m_shown.isValid() && m_shown.elapsed() < 200)
                return;
            m_shown.start();
            m_ctx.err << "\rreceived " << Fmt::fileSize(state->received) << " of " << Fmt::fileSize(state->total)
                      << " (" << int(state->fraction() * 100) << "%)";
            m_ctx.err.flush();
            return;
        }
        if (!state->failed)
            m_ctx.err << "\rreceived " << Fmt::fileSize(state->total) << " of " << Fmt::fileSize(state->total)
                      << " (100%)";
        m_ctx.err << "\n";
        m_ctx.err.flush();
        const bool ok = !state->failed && !m_importFailed;
        m_nearby.clearReceiveState();
        if (state->failed)
            m_ctx.err << "some files did not arrive; what did is in " << QDir::toNativeSeparators(state->folder)
                      << "\n";
        else
            m_ctx.err << "files are in " << QDir::toNativeSeparators(state->folder) << "\n";
        finish(ok ? u"received"_qs : u"failed"_qs, ok, [] {});
    }

private:
    // Takes the oldest waiting offer, resets the per-offer flags, prints what it holds and asks.
    // Link-only offers show no size because totalBytes is then 0; the NearbyDevice is built only
    // to get the kind label for the sender's os.
    void next()
    {
        if (m_waiting.empty())
            return;
        m_current = m_waiting.front();
        m_waiting.pop_front();
        m_importFailed = false;
        m_receiving = false;
        const QList<TransferRecord> records = m_current->records();
        const NearbyDevice sender{{}, m_current->name, m_current->os};
        m_ctx.out << "\n\"" << m_current->name << "\" (" << sender.kind() << ") offers " << records.size()
                  << (records.size() == 1 ? " item" : " items");
        if (m_current->totalBytes() > 0)
            m_ctx.out << ", " << Fmt::fileSize(m_current->totalBytes());
        m_ctx.out << ":\n";
        for (const TransferRecord &record : records) {
            if (record.file)
                m_ctx.out << "  file  " << record.file->name << "  " << Fmt::fileSize(record.file->size) << "\n";
            else
                m_ctx.out << "  link  " << record.url << (record.title.isEmpty() ? QString() : u"  "_qs + record.title)
                          << "\n";
        }
        m_ctx.out << "Accept? [y/N] ";
        m_ctx.out.flush();
        m_asking = true;
    }

    // Links are imported and written back before the accept is sent; an import failure is reported
    // and marks the offer as failed, but the files are still accepted. Files are waited for only
    // when the offer lists some and its answer member tests true; otherwise the offer finishes
    // here, and in the other case stateChanged finishes it when the receive is done.
    void accept()
    {
        const QList<TransferRecord> records = m_current->records();
        const bool hasLinks
            = std::any_of(records.begin(), records.end(), [](const TransferRecord &r) { return !r.url.isEmpty(); });
        if (hasLinks) {
            // The links go in through the backup import, like the program's own incoming sheet does it.
            try {
                const CtlLibrary opened = openLibrary(m_libraryPath, true);
                const ImportResult result = Backup::import(m_current->body, *opened.library);
                writeBack(opened);
                m_ctx.err << result.summary() << "\n";
            } catch (const BackupException &error) {
                m_ctx.err << "kavrelctl receive: " << error.message() << "\n";
                m_importFailed = true;
            } catch (const std::exception &error) {
                m_ctx.err << "kavrelctl receive: the links were not saved: " << QString::fromUtf8(error.what()) << "\n";
                m_importFailed = true;
            }
        }
        const bool hasFiles = !m_current->files().isEmpty() && m_current->answer;
        m_receiving = hasFiles;
        m_shown.invalidate();
        m_nearby.accept(*m_current);
        if (!hasFiles)
            finish(m_importFailed ? u"failed"_qs : u"received"_qs, !m_importFailed, [] {});
    }

    // Runs before, prints the outcome word and closes the current offer. m_status becomes
    // ctlFailed for a failed offer, while a decline passes ok and leaves it alone. With --once, or
    // when closing with nothing queued, the remaining offers are declined and the loop exits 500
    // ms later; otherwise the next offer is shown.
    template <class F> void finish(const QString &word, bool ok, F &&before)
    {
        before();
        m_ctx.out << word << "\n";
        m_ctx.out.flush();
        if (!ok)
            m_status = ctlFailed;
        m_current.reset();
        m_receiving = false;
        if (m_once || (m_closing && m_waiting.empty())) {
            m_closing = true;
            for (const IncomingTransfer &transfer : std::exchange(m_waiting, {}))
                m_nearby.decline(transfer);
            // The last file is reported before its answer goes out; the sender must still get it.
            const int status = ok ? m_status : ctlFailed;
            // The timer takes the loop as its context, so it is dropped if the loop goes first.
            QTimer::singleShot(500, &m_loop, [this, status] { m_loop.exit(status); });
            return;
        }
        next();
    }

    Nearby &m_nearby;
    CtlContext &m_ctx;
    QString m_libraryPath;
    bool m_once;
    QEventLoop &m_loop;
    // Offers waiting to be shown, oldest first; m_current is the one being asked about or
    // received.
    std::deque<IncomingTransfer> m_waiting;
    std::optional<IncomingTransfer> m_current;
    bool m_asking = false;
    bool m_receiving = false;
    bool m_importFailed = false;
    // Set once no new offer may be taken, by end of input, an interrupt, or the last offer under
    // --once; it is never cleared.
    bool m_closing = false;
    // Starts as ctlOk and is only ever set to ctlFailed, so one failed offer makes the whole run
    // fail.
    int m_status = ctlOk;
    // When the last progress line was printed; invalidated at each accept.
    QElapsedTimer m_shown;
};

int runReceive(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Makes this computer visible to Kavrel devices nearby and receives what they send. Each offer is shown "
        "and asked about; accepted links are added to the library, files go to the folder. Prints received, "
        "declined or failed per offer. Ctrl+C stops."_qs);
    const QCommandLineOption folder(
        u"folder"_qs, u"Where received files go (default: Downloads/Kavrel)."_qs, u"DIR"_qs);
    const QCommandLineOption name(u"name"_qs,
        u"The name others see (default: the one set in Kavrel, or the "
        "computer's)."_qs,
        u"NAME"_qs);
    const QCommandLineOption once(u"once"_qs, u"Stop after the first offer."_qs);
    parser.addOption(folder);
    parser.addOption(name);
    parser.addOption(once);
    parser.addOption(libraryOption());
    if (const auto stop = parseCommand(parser, u"receive"_qs, args, ctx))
        return *stop;
    const QString libraryPath = libraryPathFrom(parser);
    // Links could not be saved while the program holds the library; say so before anyone sends.
    try {
        ensureLibraryFolder(libraryPath);
        // The probe lock lives only for this if statement; it checks that the library can be taken
        // before anything is advertised, since accepted links are written to it later.
        if (LibraryLock probe(libraryPath); !lockLibrary(probe)) {
            ctx.err << "kavrelctl receive: Kavrel is running and holds this library; it receives by itself, or "
                       "close it first\n";
            return ctlFailed;
        }
    } catch (const std::exception &error) {
        ctx.err << "kavrelctl receive: " << QString::fromStdString(error.what()) << "\n";
        return ctlFailed;
    }

    const Prefs prefs;
    Nearby nearby(DnsSd::platform());
    if (parser.isSet(folder)) {
        // The folder is made absolute and created before the server starts, so a bad path fails
        // before anyone can send.
        const QString dir = QDir(parser.value(folder)).absolutePath();
        if (!QDir().mkpath(dir)) {
            ctx.err << "kavrelctl receive: cannot create " << dir << "\n";
            return ctlFailed;
        }
        nearby.setReceiveFolder(dir);
    }
    // Every handler uses the loop as its context and goes through the receiver, and all are
    // connected before the server starts and input is read, so no offer, line or end of input is
    // missed.
    QEventLoop loop;
    Receiver receiver(nearby, ctx, libraryPath, parser.isSet(once), loop);
    QObject::connect(&nearby, &Nearby::incoming, &loop, [&](const IncomingTransfer &t) { receiver.offered(t); });
    QObject::connect(&nearby, &Nearby::receiveStateChanged, &loop, [&] { receiver.stateChanged(); });
    CtlLineReader input;
    QObject::connect(&input, &CtlLineReader::line, &loop, [&](const QString &line) { receiver.answered(line); });
    QObject::connect(&input, &CtlLineReader::ended, &loop, [&] { receiver.inputEnded(); });
    CtlInterrupt interrupt;
    QObject::connect(&interrupt, &CtlInterrupt::interrupted, &loop, [&] { receiver.interrupted(); });

    // --name takes precedence over the name saved in preferences; both pass through
    // Nearby::deviceName.
    const QString deviceName = Nearby::deviceName(parser.isSet(name) ? parser.value(name) : prefs.nearbyName());
    nearby.start(prefs.nearbyId(), deviceName);
    if (!nearby.running()) {
        ctx.err << "kavrelctl receive: the receiving server could not start\n";
        return ctlFailed;
    }
    ctx.out << "Waiting as " << deviceName << " on port " << nearby.server().port() << "\n";
    ctx.out.flush();
    // Reading answers begins only after the waiting line is printed; exec returns the status given
    // by whichever path exited the loop, and the server is stopped afterwards.
    input.start();
    const int status = loop.exec();
    nearby.stop();
    return status;
}

const CommandRegistration receiveCommand(
    {u"receive"_qs, u"Receive links and files from devices nearby, asking about each."_qs, runReceive});

} // namespace
