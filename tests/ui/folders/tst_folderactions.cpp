/*
 * Tests the folder editor model and the folder menu commands against a real Library kept in a
 * temporary directory, with every overlay answered by ScriptedSurface. Each test gets fresh Prefs,
 * Library, Nav and AppServices from init, plus VideoActions and FolderActions wired to the same
 * surface, and cleanup releases them again. The surface settles each overlay at once with a preset
 * reply and logs one line per overlay, so a test checks both what was done to the library and
 * which overlays appeared, in order. The interface language is set to Russian, so expected titles
 * and menu rows are Russian strings.
 */
#include "actions/ActionSurface.h"
#include "actions/VideoActions.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "files/FileDialogs.h"
#include "folders/FolderActions.h"
#include "folders/FolderEditorModel.h"
#include "overlays/Answer.h"
#include "theme/KavrelIcons.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers every overlay at once with what the test set, and remembers what was shown.
class ScriptedSurface : public ActionSurface, public FileDialogs
{
public:
    // The value the next menu resolves with; tests set it to a row title such as "Удалить папку",
    // and the folder menu acts on the row with that title.
    QVariant menuReply;
    // Resolves confirm; deleteFolder sets it to true or false to answer yes or no.
    QVariant confirmReply;
    // One line per overlay in call order; a sheet logs its component's objectName, so "sheet:
    // send" and "sheet: editor" tell which component was opened.
    QStringList shown; // "kind: detail"
    QVariantList lastEntries;
    // Properties of the latest sheet; tests read folderId and services from the editor sheet and
    // videoIds from the send sheet.
    QVariantMap lastProperties;
    // Each chooseSave request's suggested name; since chooseSave gives no path, nothing is ever
    // written.
    QStringList suggestedNames;

    // Each Answer is parented to m_owner and resolved before it is returned, so callers get an
    // already finished answer and edit() can check done() without running the event loop.
    Answer *answer(const QVariant &value)
    {
        auto *a = new Answer(&m_owner);
        a->resolve(value);
        return a;
    }
    Answer *menu(QQuickItem *, const QVariantList &entries, const QVariant &) override
    {
        lastEntries = entries;
        shown << QStringLiteral("menu");
        return answer(menuReply);
    }
    // Sheets resolve with an empty value, so whatever the editor or send sheet would return is
    // never simulated.
    Answer *sheet(QQuickItem *, QQmlComponent *content, const QVariantMap &properties) override
    {
        lastProperties = properties;
        shown << QStringLiteral("sheet: ") + content->objectName();
        return answer(QVariant());
    }
    // Text prompts are not logged and resolve empty.
    Answer *askText(QQuickItem *, const QString &, const QString &) override { return answer(QVariant()); }
    Answer *confirm(QQuickItem *, const QString &title, const QString &message, const QString &action) override
    {
        shown << QStringLiteral("confirm: %1 | %2 | %3").arg(title, message, action);
        return answer(confirmReply);
    }
    // Only the text is logged; the action callback is dropped and never called.
    void notice(QQuickItem *, const QString &text, const QString &, const QString &, std::function<void()>) override
    {
        shown << QStringLiteral("notice: ") + text;
    }
    void openUrl(const QUrl &) override { }
    void setClipboardText(const QString &) override { }
    FileDialogs &dialogs() override { return *this; }

    // Every open dialog ends with no path.
    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override
    {
        suggestedNames << request.suggestedName;
        co_return std::nullopt;
    }

private:
    // Parent of every Answer made here, so all of them are deleted with the surface.
    QObject m_owner;
};

// Reads one key from each row map as a string, in row order; a missing key gives an empty string,
// and a bool becomes "true" or "false", which menuEntries relies on for the destructive column.
QStringList field(const QVariantList &rows, const char *name)
{
    QStringList out;
    for (const QVariant &row : rows)
        out.append(row.toMap().value(QString::fromLatin1(name)).toString());
    return out;
}

} // namespace

// The folder editor's rules (its fields, the keyword rule, what saving creates, changes and files)
// and the folder menu's commands against a library, with the overlays scripted.
class TestFolderActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<ScriptedSurface> m_surface;
    std::unique_ptr<VideoActions> m_videoActions;
    std::unique_ptr<FolderActions> m_actions;
    // A bare item passed as the overlay anchor; ScriptedSurface ignores it.
    std::unique_ptr<QQuickItem> m_context;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQmlComponent> m_sendSheet;
    std::unique_ptr<QQmlComponent> m_editor;
    // Numbers the link of each made video, so every call gets a distinct URL.
    int m_serial = 0;

    // A video with that title and category key.
    QString make(const QString &title, const QString &key)
    {
        // The URL ends in a new serial, so equal titles still make separate videos; the title is
        // set on the prepared video before insertion, so folder rules see it.
        const auto link = Link::parse(QStringLiteral("https://example.org/clip/%1").arg(++m_serial));
        AddOptions options;
        options.category = key;
        options.select = false;
        auto prepared = Library::prepareAdd(*link, options);
        prepared.video->title = title;
        return m_library->insertByCreation(std::move(prepared.video))->id;
    }
    // Folder ids of a video in the order it was filed; several tests compare that order.
    QStringList foldersOf(const QString &id) const { return m_library->byId(id)->folderIds; }
    const Folder *folderNamed(const QString &name) const
    {
        // First folder whose name matches exactly, or null.
        for (const auto &folder : m_library->folders())
            if (folder->name == name)
                return folder.get();
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points standard locations at test directories instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_engine = std::make_unique<QQmlEngine>();
        m_sendSheet = std::make_unique<QQmlComponent>(m_engine.get());
        // Minimal QML for both components, made once for the whole run; only the object names
        // matter, since the surface logs them.
        m_sendSheet->setData("import QtQml\nQtObject {}", QUrl());
        m_sendSheet->setObjectName(QStringLiteral("send"));
        m_editor = std::make_unique<QQmlComponent>(m_engine.get());
        m_editor->setData("import QtQml\nQtObject {}", QUrl());
        m_editor->setObjectName(QStringLiteral("editor"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs.reset(Prefs::load(m_dir->filePath(QStringLiteral("settings.ini"))));
        // Every expected title, label and dialog text below is Russian.
        L10n::resolve(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir->filePath(QStringLiteral("kavrel-library.json")));
        // A one-hour save delay keeps the library's delayed save from running during a test.
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_surface = std::make_unique<ScriptedSurface>();
        m_videoActions = std::make_unique<VideoActions>();
        m_videoActions->setServices(m_services.get());
        m_videoActions->setSurface(m_surface.get());
        m_videoActions->setSendSheet(m_sendSheet.get());
        m_actions = std::make_unique<FolderActions>();
        m_actions->setServices(m_services.get());
        m_actions->setSurface(m_surface.get());
        m_actions->setVideoActions(m_videoActions.get());
        m_actions->setEditor(m_editor.get());
        m_context = std::make_unique<QQuickItem>();
    }

    void cleanup()
    {
        // Command objects go before the services and library they point to; the temporary
        // directory goes last, after the library whose file lives in it.
        m_actions.reset();
        m_videoActions.reset();
        m_services.reset();
        m_library.reset();
        m_dir.reset();
    }

    // Expected splitting: cut on commas, trim each piece, drop empty pieces, keep case, repeats
    // and inner spaces; ", кот ,,Котики," gives "кот" and "Котики".
    void keywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::addRow("spaces, doubled and trailing commas") << ", кот ,,Котики," << QStringList{"кот", "Котики"};
        QTest::addRow("case and repeats kept") << "Glitch, glitch,glitch" << QStringList{"Glitch", "glitch", "glitch"};
        QTest::addRow("inner spaces kept") << " цвет кожи , переход" << QStringList{"цвет кожи", "переход"};
        QTest::addRow("only commas and spaces") << " , ,, " << QStringList{};
        QTest::addRow("empty") << "" << QStringList{};
    }
    void keywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QCOMPARE(FolderEditorModel::splitKeywords(text), keywords);
    }

    // What the editor offers: the symbols in order, each drawn by a glyph the fonts have, and every
    // built-in category with its title and glyph.
    void choices()
    {
        FolderEditorModel editor;
        const QVariantList symbols = editor.symbols();
        QCOMPARE(field(symbols, "name"),
            QStringList({"folder", "heart", "star", "film", "sparkles", "scissors", "camera.filters", "waveform",
                "music.note", "lightbulb", "bookmark", "flame", "paintbrush", "camera", "person.2", "airplane",
                "gamecontroller", "graduationcap"}));
        // Index 6 is "camera.filters" in the list just checked.
        QCOMPARE(field(symbols, "icon")[6], KavrelIcons::symbol(QStringLiteral("camera.filters")));
        // A screen reader says words, in the interface language, never the symbol's id.
        QCOMPARE(field(symbols, "label")[6], QStringLiteral("Фильтры"));
        QCOMPARE(field(symbols, "label")[14], QStringLiteral("Люди"));
        // No label may be empty or contain a dot, so no symbol id such as "camera.filters" reaches
        // a screen reader.
        for (const QString &label : field(symbols, "label"))
            QVERIFY2(!label.isEmpty() && !label.contains(u'.'), qPrintable(label));
        for (const QString &icon : field(symbols, "icon"))
            QVERIFY2(KavrelIcons::known(icon), qPrintable(icon));
        const QVariantList categories = editor.categoryChoices();
        // The editor offers 24 built-in categories; index 4 is "sound", shown as "Музыка" with the
        // waveform glyph.
        QCOMPARE(categories.size(), 24);
        QCOMPARE(categories[4].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("sound"));
        QCOMPARE(categories[4].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Музыка"));
        QCOMPARE(categories[4].toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("waveform"));
    }

    // A new folder: the name trimmed, the rules as picked, and the videos that match filed at once,
    // told as one change.
    void createFolder()
    {
        // Three videos match the rules set below and one does not: "Песня" by the sound category,
        // "Плавный переход" by the keyword "переход", and "GLITCH эффект" by "Glitch" despite the
        // different case; "Рецепт" in food matches nothing.
        const QString song = make(QStringLiteral("Песня"), QStringLiteral("sound"));
        const QString transition = make(QStringLiteral("Плавный переход"), QStringLiteral("editing"));
        const QString glitch = make(QStringLiteral("GLITCH эффект"), QStringLiteral("motion"));
        const QString other = make(QStringLiteral("Рецепт"), QStringLiteral("food"));

        FolderEditorModel editor;
        editor.setServices(m_services.get());
        QVERIFY(editor.isNew());
        QCOMPARE(editor.title(), QStringLiteral("Новая папка"));
        QCOMPARE(editor.symbol(), QStringLiteral("folder"));
        editor.setName(QStringLiteral("  Переходы "));
        editor.setWords(QStringLiteral(", переход ,,Glitch,"));
        editor.setSymbol(QStringLiteral("sparkles"));
        // Toggling "travel" twice removes it again, and the remaining categories keep the order of
        // their first toggle: "sound" then "ai".
        editor.toggleCategory(QStringLiteral("sound"));
        editor.toggleCategory(QStringLiteral("travel"));
        editor.toggleCategory(QStringLiteral("ai"));
        editor.toggleCategory(QStringLiteral("travel"));
        QCOMPARE(editor.categories(), QStringList({"sound", "ai"}));

        QSignalSpy folders(m_library.get(), &Library::foldersChanged);
        QSignalSpy videos(m_library.get(), &Library::videosChanged);
        QVERIFY(editor.save());
        QCOMPARE(m_library->folders().size(), size_t(1));
        const Folder &folder = *m_library->folders().front();
        QCOMPARE(folder.name, QStringLiteral("Переходы"));
        QCOMPARE(folder.symbol, QStringLiteral("sparkles"));
        QCOMPARE(folder.autoKeywords, QStringList({"переход", "Glitch"}));
        QCOMPARE(folder.autoCategories, QStringList({"sound", "ai"}));
        QCOMPARE(foldersOf(song), QStringList{folder.id});
        QCOMPARE(foldersOf(transition), QStringList{folder.id});
        QCOMPARE(foldersOf(glitch), QStringList{folder.id});
        QVERIFY(foldersOf(other).isEmpty());
        QCOMPARE(folders.count(), 1);
        // All three filings come as a single videosChanged whose first argument lists the three
        // ids.
        QCOMPARE(videos.count(), 1);
        QCOMPARE(videos[0][0].toStringList().size(), 3);
    }

    // A blank name does nothing at all.
    void blankName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("empty") << "";
        QTest::addRow("spaces") << " \t ";
    }
    void blankName()
    {
        make(QStringLiteral("Песня"), QStringLiteral("sound"));
        FolderEditorModel editor;
        editor.setServices(m_services.get());
        QFETCH(QString, name);
        editor.setName(name);
        editor.toggleCategory(QStringLiteral("sound"));
        QSignalSpy folders(m_library.get(), &Library::foldersChanged);
        QSignalSpy videos(m_library.get(), &Library::videosChanged);
        // Save fails and nothing changes, not even a filing by the sound category that would match
        // the song.
        QVERIFY(!editor.save());
        QVERIFY(m_library->folders().empty());
        QCOMPARE(folders.count(), 0);
        QCOMPARE(videos.count(), 0);
    }

    // Editing starts from the folder; adding "sound" files the music that is already there, and
    // no video leaves a folder (not even one put in by hand that no rule matches).
    void editAddsCategory()
    {
        // F1's keywords match no title here, and F2 files by the sound category; the rule fields
        // are set directly on the folders.
        Folder *mine
            = m_library->createFolder(QStringLiteral("Звук"), QStringLiteral("waveform"), QStringLiteral("F1"));
        mine->autoKeywords = {QStringLiteral("бит"), QStringLiteral("Бас")};
        Folder *other = m_library->createFolder(QStringLiteral("Другая"), QStringLiteral("star"), QStringLiteral("F2"));
        other->autoCategories = {QStringLiteral("sound")};
        const QString song = make(QStringLiteral("Песня"), QStringLiteral("sound"));
        const QString tune = make(QStringLiteral("Мелодия"), QStringLiteral("sound"));
        const QString byHand = make(QStringLiteral("Рецепт"), QStringLiteral("food"));
        // By-hand filings: the recipe into F1, and the tune into F2 before any save.
        m_library->toggleFolder(byHand, QStringLiteral("F1"));
        m_library->toggleFolder(tune, QStringLiteral("F2"));

        FolderEditorModel editor;
        editor.setServices(m_services.get());
        editor.setFolderId(QStringLiteral("F1"));
        QVERIFY(!editor.isNew());
        QCOMPARE(editor.title(), QStringLiteral("Папка"));
        QCOMPARE(editor.name(), QStringLiteral("Звук"));
        QCOMPARE(editor.words(), QStringLiteral("бит, Бас"));
        QCOMPARE(editor.symbol(), QStringLiteral("waveform"));
        QVERIFY(editor.categories().isEmpty());

        editor.toggleCategory(QStringLiteral("sound"));
        QVERIFY(editor.save());
        QCOMPARE(m_library->folders().size(), size_t(2));
        QCOMPARE(m_library->folder(QStringLiteral("F1"))->autoCategories, QStringList{"sound"});
        QCOMPARE(m_library->folder(QStringLiteral("F1"))->autoKeywords, QStringList({"бит", "Бас"}));
        // Saving F1 files the song by F1's new category and also by F2's sound rule, F1 first; the
        // tune, already in F2 by hand, only gains F1 at the end, and the recipe keeps F1 though no
        // rule of F1 matches it.
        QCOMPARE(foldersOf(song), QStringList({"F1", "F2"}));
        QCOMPARE(foldersOf(tune), QStringList({"F2", "F1"}));
        QCOMPARE(foldersOf(byHand), QStringList{"F1"});
    }

    // A library larger than one slice of the rules pass ends filed the same, whatever it is
    // cut into, and the pass survives videos deleted while it waits.
    void largeLibrary()
    {
        QStringList matching;
        {
            // One batch around all 20000 inserts; it closes before the editor saves.
            Library::Batch batch(*m_library);
            for (int i = 0; i < 20000; ++i) {
                const QString id
                    = make(i % 3 == 0 ? QStringLiteral("переход %1").arg(i) : QStringLiteral("клип %1").arg(i),
                        QStringLiteral("editing"));
                // Every third index has the keyword: i = 0, 3, ..., 19998 gives 6667 matching
                // videos.
                if (i % 3 == 0)
                    matching << id;
            }
        }
        FolderEditorModel editor;
        editor.setServices(m_services.get());
        editor.setName(QStringLiteral("Переходы"));
        editor.setWords(QStringLiteral("переход"));
        QVERIFY(editor.save());
        // The last match is deleted right after save returns, while filing is still pending; the
        // pass must skip it, leaving 6666 to check.
        const QString deleted = matching.takeLast();
        m_library->deleteVideos({deleted});
        const QString id = folderNamed(QStringLiteral("Переходы"))->id;
        // QTRY_COMPARE runs the event loop until the count matches, so filing that finishes later
        // still passes.
        QTRY_COMPARE(m_library->videosIn(m_library->folder(id)).size(), matching.size());
        for (const QString &video : std::as_const(matching))
            QCOMPARE(foldersOf(video), QStringList{id});
    }

    // The menu's rows, in order, with glyphs the fonts have; only the delete is destructive.
    void menuEntries()
    {
        // Six rows; the fifth has an empty title and icon.
        const QVariantList rows = FolderActions::entries();
        QCOMPARE(field(rows, "title"),
            QStringList({"Изменить", "Отправить на устройство", "Отправить в Kavrel", "Сохранить как страницу", "",
                "Удалить папку"}));
        QCOMPARE(field(rows, "icon"), QStringList({"pencil", "wifi", "paperplane_fill", "doc_richtext", "", "delete"}));
        QCOMPARE(field(rows, "destructive"), QStringList({"false", "false", "false", "false", "false", "true"}));
        // An empty icon is allowed only for that row; every other glyph must be one the fonts
        // have.
        for (const QString &icon : field(rows, "icon"))
            QVERIFY2(icon.isEmpty() || KavrelIcons::known(icon), qPrintable(icon));
    }

    // Deleting asks first; only a yes removes the folder, and its videos stay in the library.
    void deleteFolder_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addRow("confirmed") << true;
        QTest::addRow("cancelled") << false;
    }
    void deleteFolder()
    {
        QFETCH(bool, confirmed);
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        m_library->createFolder(QStringLiteral("Другая"), QStringLiteral("star"), QStringLiteral("F2"));
        const QString a = make(QStringLiteral("A"), QStringLiteral("editing"));
        const QString b = make(QStringLiteral("B"), QStringLiteral("editing"));
        m_library->toggleFolder(a, QStringLiteral("F1"));
        m_library->toggleFolder(b, QStringLiteral("F1"));
        m_library->toggleFolder(b, QStringLiteral("F2"));
        // Choosing the delete row leads to a confirm whose title quotes the folder's name.
        m_surface->menuReply = QStringLiteral("Удалить папку");
        m_surface->confirmReply = confirmed;

        // waitFor runs the menu coroutine until it ends; the surface settles every overlay at
        // once, so it ends without user input.
        QCoro::waitFor(m_actions->menuTask(m_context.get(), QStringLiteral("F1"), {}));
        QCOMPARE(m_surface->shown,
            QStringList({"menu", "confirm: Удалить «Монтаж»? | Видео останутся в библиотеке. | Удалить"}));
        QCOMPARE(m_library->videos().size(), size_t(2));
        // F1 exists only if the answer was no; the library keeps both videos either way, and b
        // keeps F2.
        QCOMPARE(m_library->folder(QStringLiteral("F1")) != nullptr, !confirmed);
        QCOMPARE(foldersOf(a), confirmed ? QStringList{} : QStringList{"F1"});
        QCOMPARE(foldersOf(b), confirmed ? QStringList{"F2"} : QStringList({"F1", "F2"}));
    }

    // Sending hands the folder's videos in library order to the video commands; an empty folder
    // hands an empty list (the send sheet still opens, for files; no file of nothing is offered).
    void send_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("shown");
        // Sending to a device always opens the send sheet, even for an empty folder; the other two
        // entries show only the menu and go straight to the save dialog.
        QTest::addRow("device") << "Отправить на устройство" << false << QStringList{"menu", "sheet: send"};
        QTest::addRow("device, empty") << "Отправить на устройство" << true << QStringList{"menu", "sheet: send"};
        QTest::addRow("kavrel") << "Отправить в Kavrel" << false << QStringList{"menu"};
        QTest::addRow("kavrel, empty") << "Отправить в Kavrel" << true << QStringList{"menu"};
        QTest::addRow("page") << "Сохранить как страницу" << false << QStringList{"menu"};
        QTest::addRow("page, empty") << "Сохранить как страницу" << true << QStringList{"menu"};
    }
    void send()
    {
        QFETCH(QString, entry);
        QFETCH(bool, empty);
        QFETCH(QStringList, shown);
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        const QString older = make(QStringLiteral("Старое"), QStringLiteral("editing"));
        const QString newer = make(QStringLiteral("Новое"), QStringLiteral("editing"));
        // A third video outside the folder must never be handed on.
        make(QStringLiteral("Не в папке"), QStringLiteral("editing"));
        if (!empty) {
            m_library->toggleFolder(older, QStringLiteral("F1"));
            m_library->toggleFolder(newer, QStringLiteral("F1"));
        }
        m_surface->menuReply = entry;
        QCoro::waitFor(m_actions->menuTask(m_context.get(), QStringLiteral("F1"), {}));
        QCOMPARE(m_surface->shown, shown);
        // Library order puts the newer video first: newer, then older.
        const QStringList expected = empty ? QStringList{} : QStringList{newer, older};
        if (entry == u"Отправить на устройство") {
            QCOMPARE(m_surface->lastProperties.value(QStringLiteral("videoIds")).toStringList(), expected);
            // The key must be present, since value() of a missing key would also give an empty
            // list.
            QVERIFY(m_surface->lastProperties.contains(QStringLiteral("videoIds")));
        } else {
            // The save dialog is offered the file of the folder's videos, and nothing for none.
            const QString name = entry == u"Отправить в Kavrel" ? QStringLiteral("Kavrel — 2.kavrel")
                                                                 : QStringLiteral("Kavrel — 2.html");
            QCOMPARE(m_surface->suggestedNames, empty ? QStringList{} : QStringList{name});
        }
    }

    // "Изменить" opens the editor for the folder; a new folder's editor gets no id.
    void edit()
    {
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        m_surface->menuReply = QStringLiteral("Изменить");
        QCoro::waitFor(m_actions->menuTask(m_context.get(), QStringLiteral("F1"), {}));
        QCOMPARE(m_surface->shown, QStringList({"menu", "sheet: editor"}));
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("folderId")).toString(), QStringLiteral("F1"));
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("services")).value<QObject *>(), m_services.get());

        // Editing with no folder id opens the editor for a new folder; the sheet gets an empty
        // folderId, and the answer is finished because the surface settles it at once.
        Answer *answer = m_actions->edit(m_context.get(), {});
        QVERIFY(answer->done());
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("folderId")).toString(), QString());

        // A folder that is gone offers no menu.
        m_surface->shown.clear();
        // An unknown folder id produces no overlay at all, not even the menu.
        QCoro::waitFor(m_actions->menuTask(m_context.get(), QStringLiteral("nope"), {}));
        QVERIFY(m_surface->shown.isEmpty());
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestFolderActions)
#include "tst_folderactions.moc"
