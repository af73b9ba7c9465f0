// Renders Kavrel's window from a given library and settings file into a PNG, for reviewing the look.
#include "app/AppServices.h"
#include "core/AppIdentity.h"
#include "folders/CollectionRef.h"
#include "folders/FolderActions.h"
#include "nowplaying/NowPlaying.h"
#include "overlays/Notice.h"
#include "player/PlayerEngine.h"
#include "shell/AddRequests.h"
#include "shell/ShellController.h"
#include "widgets/DiskImage.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <qcorotask.h>

// Registers the module's QML types. main calls it before the engine loads Main.qml, so the
// components and singletons looked up later exist.
void qml_register_types_Kavrel();

namespace {

// A calm abstract picture for a thumbnail link, the same every run: a two-colour sky, soft lights
// and a hill line. YouTube's hqdefault pictures get their black bars, as the real ones have.
QImage pictureFor(const Video &video)
{
    // The caller skips videos without a link, so the dereference has a value. The generator is
    // seeded from the link's hash, so every draw below depends only on the link.
    const QString link = *video.thumbnailUrl;
    QRandomGenerator rng(quint32(qHash(link)));
    const bool barred = link.contains(u"/hqdefault");
    // Barred pictures are painted at 16:9 and later framed in black at 4:3; the others keep the
    // video's own aspect ratio.
    const double aspect = barred ? 16.0 / 9.0 : video.aspectRatio;
    const int w = 640;
    // For example, 16:9 gives 640 × 360 and 4:3 gives 640 × 480.
    const int h = int(w / aspect);
    QImage art(w, h, QImage::Format_RGB32);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // The second hue lies 30 to 119 degrees past the first, wrapped into 0–359.
    const int hue = int(rng.bounded(360));
    const int hue2 = (hue + 30 + int(rng.bounded(90))) % 360;
    QLinearGradient sky(0, 0, w * 0.3, h);
    sky.setColorAt(0, QColor::fromHsv(hue, 70 + int(rng.bounded(60)), 230));
    sky.setColorAt(1, QColor::fromHsv(hue2, 120 + int(rng.bounded(80)), 110 + int(rng.bounded(80))));
    p.fillRect(art.rect(), sky);
    // Four translucent lights in the complementary hue, each with a radius of 15% to 50% of the
    // width, are laid over the sky.
    for (int i = 0; i < 4; ++i) {
        const QPointF c(rng.bounded(w), rng.bounded(h));
        const double r = (0.15 + rng.bounded(0.35)) * w;
        QRadialGradient light(c, r);
        light.setColorAt(0, QColor::fromHsv((hue + 180) % 360, 40, 255, 110));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(art.rect(), light);
    }
    // A closed shape: up the left edge to 62–77% of the height, a cubic curve to the right edge,
    // then back along the bottom.
    QPainterPath hill;
    hill.moveTo(0, h);
    hill.lineTo(0, h * (0.62 + rng.bounded(0.15)));
    hill.cubicTo(w * 0.3, h * (0.45 + rng.bounded(0.2)), w * 0.6, h * (0.7 + rng.bounded(0.15)), w,
        h * (0.55 + rng.bounded(0.2)));
    hill.lineTo(w, h);
    p.fillPath(hill, QColor::fromHsv(hue2, 160, 50, 200));
    p.end();
    if (!barred)
        return art;
    // 640 × 480 black. The 360-tall art is drawn at y = (480 − 360) / 2 = 60, leaving a 60-pixel
    // bar above and below.
    QImage framed(w, w * 3 / 4, QImage::Format_RGB32);
    framed.fill(Qt::black);
    QPainter f(&framed);
    f.drawImage(QPoint(0, (framed.height() - h) / 2), art);
    return framed;
}

void paintThumbnails(const Library &library)
{
    // Pictures are written under the cache's folder and file name for each link, so the window
    // finds them as already cached.
    const QString folder = DiskImage::instance()->folder();
    for (const auto &video : library.videos()) {
        if (!video->thumbnailUrl || video->thumbnailUrl->isEmpty())
            continue;
        const QString file = folder + QLatin1Char('/') + DiskImage::name(*video->thumbnailUrl);
        // An existing file is left alone, so real or earlier pictures are never overwritten. New
        // ones are saved as JPEG at quality 88.
        if (!QFile::exists(file))
            pictureFor(*video).save(file, "JPG", 88);
    }
}

// A collection named on the command line: "folder:ID" (or the folder's position, from 0),
// "smart:KEY" (a smart collection's key, or its number), "music" or "category:KEY".
std::optional<CollectionRef> collectionFrom(const QString &text, const Library &library)
{
    // Everything after the first colon, so "folder:a:b" gives "a:b".
    const QString value = text.section(u':', 1);
    // Only the exact word matches; "music:x" falls through and returns nothing.
    if (text == u"music")
        return CollectionRef::music();
    if (text.startsWith(u"folder:")) {
        bool isPosition = false;
        // A number within the folder count is a position, so with three folders "folder:2" is the
        // third folder's id. Any other value, including "folder:7", is taken as the id itself.
        const int position = value.toInt(&isPosition);
        if (isPosition && position >= 0 && position < int(library.folders().size()))
            return CollectionRef::ofFolder(library.folders()[size_t(position)]->id);
        return CollectionRef::ofFolder(value);
    }
    if (text.startsWith(u"category:"))
        return CollectionRef::ofCategory(value);
    if (text.startsWith(u"smart:")) {
        bool isNumber = false;
        const int index = value.toInt(&isNumber);
        // A number from 0 to count − 1 becomes the enum value directly. Anything else is looked up
        // as a key, and an unknown key falls through to nothing.
        if (isNumber && index >= 0 && index < SmartCollections::count)
            return CollectionRef::ofSmart(SmartCollection(index));
        if (const auto smart = SmartCollections::fromKey(value))
            return CollectionRef::ofSmart(*smart);
    }
    // Also reached for any text with an unknown prefix, which main treats as a usage error.
    return std::nullopt;
}

// Shows the collection's page where the folders tab has its place, as opening it there would.
void showCollection(
    QQmlApplicationEngine &engine, QQuickWindow *window, AppServices *services, const CollectionRef &ref)
{
    // Found by object name. Without an overview the page goes into the window's content item, and
    // without a shell it is laid out as wide.
    QQuickItem *shell = window->findChild<QQuickItem *>(QStringLiteral("shell"));
    QQuickItem *overview = window->findChild<QQuickItem *>(QStringLiteral("overview"));
    QQuickItem *place = overview ? overview->parentItem() : window->contentItem();
    // The tab is switched first, so the page covers the folders tab's overview, which is hidden
    // below.
    services->nav()->go(AppTab::folders);
    if (overview)
        overview->setVisible(false);
    // Parented to the window so the component is freed with it.
    auto *component = new QQmlComponent(&engine, window);
    // Inline QML with an empty URL, relying on the registered module for CollectionView.
    component->setData("import Kavrel\nCollectionView {}", QUrl());
    // The initial properties give the page its size and layout mode at creation rather than after
    // a first layout.
    auto *page = qobject_cast<QQuickItem *>(component->createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue(services)}, {QStringLiteral("ref"), QVariant::fromValue(ref)},
            {QStringLiteral("wide"), shell ? shell->property("wide") : QVariant(true)},
            {QStringLiteral("width"), place->width()}, {QStringLiteral("height"), place->height()}}));
    // A component error is logged and the shot goes on without the page.
    if (!page) {
        qCritical("kavrel-shot: %s", qPrintable(component->errorString()));
        return;
    }
    // The QObject parent decides ownership and the parent item decides where it is drawn; both are
    // set.
    page->setParent(place);
    page->setParentItem(place);
    page->setSize(place->size());
    // Made outside the window's tree, it goes before the engine, whose objects its bindings read.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, page, [page] { delete page; });
}

} // namespace

int main(int argc, char *argv[])
{
    // Called before the application object exists; the order is kept as shown.
    PlayerEngine::initialize();
    QGuiApplication app(argc, argv);
    applyAppIdentity();
    // The style must be set before any QML is loaded to take effect.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    qml_register_types_Kavrel();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the window into a PNG."));
    parser.addHelpOption();
    const QCommandLineOption library(
        QStringLiteral("library"), QStringLiteral("Library file."), QStringLiteral("PATH"));
    const QCommandLineOption settings(
        QStringLiteral("settings"), QStringLiteral("Settings INI file."), QStringLiteral("PATH"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 1280x800."),
        QStringLiteral("WxH"), QStringLiteral("1280x800"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption wait(QStringLiteral("wait"), QStringLiteral("Milliseconds to let the window settle."),
        QStringLiteral("MS"), QStringLiteral("1500"));
    const QCommandLineOption thumbs(QStringLiteral("paint-thumbnails"),
        QStringLiteral("Put a painted picture into the thumbnail cache for every video."));
    const QCommandLineOption open(QStringLiteral("open"),
        QStringLiteral("Open the video with this id (or this position in the library, from 0) on its detail screen."),
        QStringLiteral("ID"));
    const QCommandLineOption play(QStringLiteral("play"),
        QStringLiteral("With --open: press the hero's play button once the detail screen is shown (the player's web "
                       "requests go where KAVREL_TEST_NETWORK says, if set)."));
    const QCommandLineOption nowPlaying(QStringLiteral("now-playing"),
        QStringLiteral("Play the library's music from the video with this id (or this position in the library, from "
                       "0) on the now-playing screen."),
        QStringLiteral("ID"));
    const QCommandLineOption stats(QStringLiteral("stats"), QStringLiteral("Open the statistics sheet."));
    const QCommandLineOption openSettings(QStringLiteral("open-settings"),
        QStringLiteral("Open the settings screen (a sheet in a wide window, a page in a narrow one), scrolled to its "
                       "top or its end."),
        QStringLiteral("top|end"));
    // The smart collections' keys are listed in the help text of --collection.
    QStringList smartKeys;
    for (const SmartCollectionInfo &info : SmartCollections::table())
        smartKeys << QString::fromLatin1(info.key);
    const QCommandLineOption collection(QStringLiteral("collection"),
        QStringLiteral("Show a collection's page in the folders tab: folder:ID (or folder:N, the Nth folder from 0), "
                       "smart:NAME (%1), music or category:KEY.")
            .arg(smartKeys.join(QStringLiteral(", "))),
        QStringLiteral("REF"));
    const QCommandLineOption folders(QStringLiteral("folders"), QStringLiteral("Show the folders tab."));
    const QCommandLineOption folderEditor(QStringLiteral("folder-editor"),
        QStringLiteral("On the folders tab, open the folder editor for the folder with this id (\"new\": a new one)."),
        QStringLiteral("ID"));
    const QCommandLineOption folderMenu(QStringLiteral("folder-menu"),
        QStringLiteral("On the folders tab, open the menu of the folder with this id."), QStringLiteral("ID"));
    const QCommandLineOption notice(QStringLiteral("notice"),
        QStringLiteral("Show a notice with this text, as saving a video does."), QStringLiteral("TEXT"));
    const QCommandLineOption press(QStringLiteral("press"),
        QStringLiteral("Once the window has settled, activate the control with this object name (e.g. "
                       "libraryFilter, to see its menu)."),
        QStringLiteral("NAME"));
    const QCommandLineOption add(QStringLiteral("add"),
        QStringLiteral("Open the add sheet with this text, as a paste does (\\n in it starts a new line)."),
        QStringLiteral("TEXT"));
    const QCommandLineOption positions(QStringLiteral("positions"),
        QStringLiteral("A file of playback positions (where videos were stopped), as the program keeps beside the "
                       "library."),
        QStringLiteral("PATH"));
    parser.addOptions({library, settings, size, out, wait, thumbs, open, play, nowPlaying, stats, openSettings,
        collection, folders, folderEditor, folderMenu, notice, press, add, positions});
    // Handles --help and rejects unknown options before any file is touched.
    parser.process(app);
    // Usage errors exit with 2. Runtime failures, a missing window or a failed save, exit with 1.
    if (!parser.isSet(library) || !parser.isSet(settings) || !parser.isSet(out)) {
        qCritical("kavrel-shot: --library, --settings and --out are required");
        return 2;
    }

    auto *prefs = Prefs::load(parser.value(settings), &app);
    auto *lib = new Library(parser.value(library), &app);
    // The library is loaded to the end before thumbnails are painted and the services built on it.
    QCoro::waitFor(lib->load());
    if (parser.isSet(thumbs))
        paintThumbnails(*lib);
    auto *services = new AppServices(prefs, lib, new Nav(&app), &app);
    if (parser.isSet(positions))
        services->positions()->open(parser.value(positions));

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(services)}});
    engine.load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
    // The first root object must be a window; otherwise nothing can be grabbed.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    // Malformed parts of the size, such as "1280" alone, become 0.
    const QStringList wh = parser.value(size).split(u'x');
    window->resize(wh.value(0).toInt(), wh.value(1).toInt());
    if (parser.isSet(open)) {
        QStringList ids;
        for (const auto &video : lib->videos())
            ids.append(video->id);
        bool isPosition = false;
        const int position = parser.value(open).toInt(&isPosition);
        // A whole number is always read as a position in library order, and one out of range gives
        // an empty id. Other text is the id.
        const QString id = isPosition ? ids.value(position) : parser.value(open);
        // After the first frame, as a tap on a card would: the shell knows its width by then.
        QTimer::singleShot(300, &app, [services, id, ids] { services->nav()->openPane(id, ids); });
        if (parser.isSet(play)) {
            // After the pane has slid in. Pages are the pager's delegates, so they are found in the
            // item tree rather than among the window's children.
            QTimer::singleShot(1500, &app, [window] {
                // Depth-first over the whole tree, tapping every visible item named detailPlay.
                // The function refers to itself by reference, which holds while it runs inside
                // this call.
                std::function<void(QQuickItem *)> press = [&](QQuickItem *item) {
                    if (item->objectName() == u"detailPlay" && item->isVisible())
                        QMetaObject::invokeMethod(item, "tapped");
                    for (QQuickItem *child : item->childItems())
                        press(child);
                };
                press(window->contentItem());
            });
        }
    }

    if (parser.isSet(collection)) {
        // A ref that cannot be read stops the run with a usage error before the event loop starts.
        const auto ref = collectionFrom(parser.value(collection), *lib);
        if (!ref) {
            qCritical("kavrel-shot: --collection takes folder:ID, smart:NAME, music or category:KEY");
            return 2;
        }
        // Once the shell has its size, as a tap in the folders tab would.
        QTimer::singleShot(
            200, &app, [&engine, window, services, ref = *ref] { showCollection(engine, window, services, ref); });
    }

    if (parser.isSet(nowPlaying)) {
        QStringList music;
        for (const auto &video : lib->videos())
            if (video->isMusic())
                music.append(video->id);
        bool isPosition = false;
        const int position = parser.value(nowPlaying).toInt(&isPosition);
        // A number below the library's size is a position; any other text is taken as the id.
        const QString id = isPosition && position < int(lib->videos().size()) ? lib->videos().at(position)->id
                                                                              : parser.value(nowPlaying);
        // A chosen video that is not music is put at the front, so it is still in the queue it is
        // opened from.
        if (!music.contains(id))
            music.prepend(id);
        // The singleton may not be found, so the timer checks it before use.
        auto *host = engine.singletonInstance<NowPlaying *>(qmlTypeId("Kavrel", 1, 0, "NowPlaying"));
        QTimer::singleShot(300, &app, [host, id, music] {
            if (host)
                host->open(nullptr, music, id);
        });
    }

    if (parser.isSet(stats)) {
        // As the settings open it: from the shell, once it is shown.
        QTimer::singleShot(300, &app, [window] {
            // Returns the first item named shell in depth-first order, or null when there is none,
            // in which case nothing opens.
            std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
                if (item->objectName() == u"shell")
                    return item;
                for (QQuickItem *child : item->childItems())
                    if (QQuickItem *found = find(child))
                        return found;
                return nullptr;
            };
            QQuickItem *shell = find(window->contentItem());
            if (!shell)
                return;
            // Evaluated in the shell's QML context, so Overlays and services resolve there. A
            // failure is only logged and the shot is still taken.
            QQmlExpression expression(qmlContext(shell), shell,
                QStringLiteral("Overlays.sheet(children[0].parent, "
                               "Qt.createComponent(\"qrc:/qt-project.org/imports/Kavrel/settings/StatsSheet.qml\"), "
                               "false, { services: services })"));
            expression.evaluate();
            if (expression.hasError())
                qWarning("kavrel-shot: %s", qPrintable(expression.error().toString()));
        });
    }

    if (parser.isSet(openSettings)) {
        QTimer::singleShot(300, &app, [window] {
            // Runs only when the window has a ShellController among its children.
            if (auto *controller = window->findChild<ShellController *>())
                controller->openSettings();
        });
        // Any value other than "end" leaves the settings at the top.
        if (parser.value(openSettings) == u"end") {
            // Once the sheet or page has settled: its scrolling column to the end.
            QTimer::singleShot(1200, &app, [window] {
                for (QQuickItem *screen : window->findChildren<QQuickItem *>(QStringLiteral("settingsScreen"))) {
                    if (!screen->isVisible())
                        continue;
                    for (QQuickItem *child : screen->childItems()) {
                        // Every child that is taller inside than out is scrolled to its end. For
                        // example, 2000 of content in 700 of height gives contentY 1300.
                        const qreal height = child->property("contentHeight").toReal();
                        if (height > child->height())
                            child->setProperty("contentY", height - child->height());
                    }
                }
            });
        }
    }

    // Any of the three options switches to the folders tab at 200 ms. The editor or menu follows
    // at 600 ms, once the overview exists.
    if (parser.isSet(folders) || parser.isSet(folderEditor) || parser.isSet(folderMenu)) {
        QTimer::singleShot(200, &app, [services] { services->nav()->go(AppTab::folders); });
        auto *actions = engine.singletonInstance<FolderActions *>(qmlTypeId("Kavrel", 1, 0, "FolderActions"));
        const QString editorId = parser.value(folderEditor);
        const QString menuId = parser.value(folderMenu);
        const bool editor = parser.isSet(folderEditor);
        // Once the overview is shown, from its page, as its button or a folder's row would.
        QTimer::singleShot(600, &app, [actions, window, editor, editorId, menuId] {
            auto *overview = window->findChild<QQuickItem *>(QStringLiteral("overview"));
            if (!actions || !overview)
                return;
            // The editor wins when both are set. "new" becomes an empty id, which opens it for a
            // new folder.
            if (editor)
                actions->edit(overview, editorId == u"new" ? QString() : editorId);
            else if (!menuId.isEmpty())
                actions->menu(overview, menuId, QPointF(window->width() * 0.6, 300));
        });
    }

    if (parser.isSet(add)) {
        QString text = parser.value(add);
        // A literal backslash-n typed on the command line becomes a real line break.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // Once the shell is there to take it.
        QTimer::singleShot(300, &app, [window, text] {
            if (auto *requests = window->findChild<AddRequests *>())
                requests->push(text);
        });
    }

    if (parser.isSet(notice)) {
        // Late enough to be seen resting, early enough to be still shown when the picture is taken.
        auto *notices = engine.singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice"));
        // Shown 1200 ms before the picture, or at once when the wait is 1200 ms or less. The
        // default 1500 gives 300 ms.
        QTimer::singleShot(std::max(0, parser.value(wait).toInt() - 1200), &app,
            [notices, window, text = parser.value(notice)] {
                if (notices)
                    notices->show(window->contentItem(), text);
            });
    }

    if (parser.isSet(press)) {
        // Timed like the notice. Every visible item with this name is activated.
        QTimer::singleShot(std::max(0, parser.value(wait).toInt() - 1200), &app, [window, name = parser.value(press)] {
            for (QQuickItem *item : window->findChildren<QQuickItem *>(name))
                if (item->isVisible()) {
                    // Glass buttons tell where they were pressed; the others only that they were.
                    const QRectF place = item->mapRectToScene(item->boundingRect());
                    // The variant with a rectangle is tried first; when the item has none, the
                    // call without arguments is made.
                    if (!QMetaObject::invokeMethod(item, "activated", Q_ARG(QRectF, place)))
                        QMetaObject::invokeMethod(item, "activated");
                }
        });
    }

    // Captures by reference, which holds because parser and window live until exec returns. The
    // exit code is 0 only when a picture was grabbed and saved.
    QTimer::singleShot(parser.value(wait).toInt(), &app, [&] {
        const QImage image = window->grabWindow();
        const bool ok = !image.isNull() && image.save(parser.value(out));
        QCoreApplication::exit(ok ? 0 : 1);
    });
    // Every timer is set before the loop starts, so all delays count from here.
    return app.exec();
}
