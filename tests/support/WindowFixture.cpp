/*
 * Builds the program's services over a folder of the test's own and, when a test calls open(),
 * loads the real root QML onto them. It can seed that folder from a fixture library and pre-draws
 * every thumbnail into the cache. The constructor decides m_ready, which open() checks before
 * making the engine. The destructor's close() drops the engine before the members holding the
 * services are destroyed, in reverse declaration order. The other methods find items by object
 * name or by walking the item tree, read texts and accessible names, press or click items, wait
 * for a frame and save screenshots.
 */
#include "support/WindowFixture.h"

#include "support/TestPaths.h"
#include "widgets/DiskImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <functional>

// The QML module's types, from the interface library the window tests link.
void qml_register_types_Kavrel();

namespace {

// Once a process: a second registration of the same types would only repeat the first.
void registerTypes()
{
    // A function-local static is initialised once per process, so the lambda runs only on the
    // first fixture's construction.
    static const bool registered = [] {
        qml_register_types_Kavrel();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

// m_dir is declared before m_folder, so the temporary folder exists when its path is read here;
// with options.folder given, m_dir is still made but the files go elsewhere.
WindowFixture::WindowFixture(const Options &options) :
    m_folder(options.folder.isEmpty() ? m_dir.path() : options.folder)
{
    // The thumbnail cache and every other standard folder are the test ones, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    registerTypes();

    const QString libraryFile = filePath(QStringLiteral("kavrel-library.json"));
    // Empty means no library to start from; a relative name is resolved under the fixtures folder,
    // and an absolute path is used as it is.
    const QString source = options.library.isEmpty() || QDir::isAbsolutePath(options.library)
        ? options.library
        : fixturePath(options.library);
    // A source that is already the library file (a second window over the same folder) needs no
    // copy. QFile::copy refuses an existing target, so a folder already holding a different
    // library file leaves the fixture not ready.
    m_ready = QDir(m_folder).exists()
        && (source.isEmpty() || QFileInfo(source) == QFileInfo(libraryFile) || QFile::copy(source, libraryFile));
    // The copy is the user's own file, writable whatever the fixture's permissions are.
    if (!options.library.isEmpty())
        QFile::setPermissions(libraryFile, QFile::ReadOwner | QFile::WriteOwner);
    m_prefs.reset(Prefs::load(filePath(QStringLiteral("settings.ini"))));
    if (options.onboarded)
        m_prefs->setOnboarded(true);
    if (!options.language.isEmpty())
        m_prefs->setLanguage(options.language);
    m_shots = options.shots;
    // Any other value of KAVREL_SHOT_THEME keeps the stored theme.
    if (m_shots && qgetenv("KAVREL_SHOT_THEME") == "dark")
        m_prefs->setThemeMode(ThemeMode::dark);
    m_library = std::make_unique<Library>(libraryFile);
    m_library->setSaveDelay(std::chrono::hours(1));
    if (m_ready && !options.library.isEmpty()) {
        // The load is awaited synchronously. A fixture that yields no videos counts as not ready,
        // so open() fails instead of showing an empty library.
        QCoro::waitFor(m_library->load());
        m_ready = !m_library->videos().empty();
        // Every picture is already in the cache: the test never reaches the network.
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 110, 160));
        // Each picture is saved under the name DiskImage derives from its URL; videos with no
        // thumbnail URL or an empty one are skipped.
        for (const auto &video : m_library->videos())
            if (video->thumbnailUrl && !video->thumbnailUrl->isEmpty())
                picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(*video->thumbnailUrl), "PNG");
    }
    m_nav = std::make_unique<Nav>();
    m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    if (options.handOvers) {
        m_handOvers = std::make_unique<HandOverQueue>();
        m_services->setHandOvers(m_handOvers.get());
    }
    if (options.sorter) {
        m_sorter = std::make_unique<Sorter>(m_library.get(), m_prefs.get());
        m_services->setSorter(m_sorter.get());
        m_sorter->start();
    }
}

// The window goes first: its screens hold on to the services until they are gone.
WindowFixture::~WindowFixture()
{
    // Dropping the engine first destroys the QML objects that point at m_services before the
    // services and the library go.
    close();
}

bool WindowFixture::open(QSize size, Wait wait)
{
    // An unready fixture never makes an engine, so window() stays null.
    if (!m_ready)
        return false;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Initial properties must be set before load() for the root object to be created with the
    // services already in place.
    m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
    QQuickWindow *shown = window();
    // A QML error, or a root that is not a QQuickWindow, leaves no window.
    if (!shown)
        return false;
    const QList<QByteArray> shotSize = qgetenv("KAVREL_SHOT_SIZE").split('x');
    // An explicit size wins. Otherwise KAVREL_SHOT_SIZE=420x860 splits into "420" and "860" and
    // gives 420 by 860; "420" alone is one part and is ignored, and a non-number gives 0, an empty
    // size.
    if (size.isEmpty() && m_shots && shotSize.size() == 2)
        size = QSize(shotSize[0].toInt(), shotSize[1].toInt());
    if (!size.isEmpty())
        shown->resize(size);
    if (wait == Wait::exposed)
        return QTest::qWaitForWindowExposed(shown);
    shown->requestActivate();
    return QTest::qWaitForWindowActive(shown);
}

QString WindowFixture::filePath(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QQuickWindow *WindowFixture::window() const
{
    return m_engine ? qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)) : nullptr;
}

QQuickItem *WindowFixture::find(const QString &objectName) const
{
    return window()->findChild<QQuickItem *>(objectName);
}

QList<QQuickItem *> WindowFixture::items(const QString &objectName, QQuickItem *root) const
{
    QList<QQuickItem *> out;
    // std::function lets the lambda call itself. The walk is depth-first pre-order, so a parent
    // precedes its children in the result.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (objectName.isEmpty() || item->objectName() == objectName)
            out.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root ? root : window()->contentItem());
    return out;
}

QStringList WindowFixture::texts(QQuickItem *item, bool visibleOnly)
{
    QStringList out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
        // A hidden item prunes its whole subtree.
        if (visibleOnly && !at->isVisible())
            return;
        // The match is by class name, so subclasses of QQuickText count too.
        if (at->inherits("QQuickText"))
            out.append(at->property("text").toString());
        for (QQuickItem *child : at->childItems())
            walk(child);
    };
    if (item)
        walk(item);
    return out;
}

QString WindowFixture::nameOf(QQuickItem *item)
{
    // A null item, or one without an accessible interface, gives an empty string.
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

void WindowFixture::press(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    // On failure QVERIFY returns from this helper only and marks the test failed; the caller goes
    // on.
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void WindowFixture::click(QQuickItem *item, Qt::MouseButton button) const
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), button, {}, centre.toPoint());
}

void WindowFixture::drawn() const
{
    // The spy is attached before update(), so a swap caused by this request cannot be missed;
    // QTRY_VERIFY spins the event loop until it sees one or times out.
    QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
    window()->update();
    QTRY_VERIFY(!swapped.isEmpty());
}

void WindowFixture::snap(const QString &name) const
{
    const QString folder = qEnvironmentVariable("KAVREL_SHOT_DIR");
    if (!m_shots || folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString theme = qEnvironmentVariable("KAVREL_SHOT_THEME", QStringLiteral("light"));
    // These defaults only label the file. For example, "home" with dark and 420x860 gives
    // home-dark-420x860.png.
    const QString size = qEnvironmentVariable("KAVREL_SHOT_SIZE", QStringLiteral("1280x800"));
    window()->grabWindow().save(folder + u'/' + name + u'-' + theme + u'-' + size + QStringLiteral(".png"));
}
