/*
 * Drives VideoMenu and VideoActions against a real Prefs, Library and Nav joined through
 * AppServices, with ScriptedSurface answering every overlay, link, clipboard, notice and save
 * dialog the actions ask for. Each slot gets fresh settings and library files in one temporary
 * folder, numbered by a run counter, and the language is set to Russian, so the expected titles
 * are the Russian strings. ScriptedSurface resolves each Answer at once with the reply the test
 * set, or, with `hold`, keeps it open so the test can destroy the context item before answering.
 * Coroutine commands are driven to the end with QCoro::waitFor before their effects are checked.
 */
#include "actions/ActionSurface.h"
#include "actions/VideoActions.h"
#include "actions/VideoMenu.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "files/FileDialogs.h"
#include "overlays/Answer.h"
#include "theme/KavrelIcons.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotask.h>

namespace {

// Answers every overlay at once with what the test set (undefined unless set), or leaves the
// next one open when `hold` is set; remembers what was shown and what would have been opened.
class ScriptedSurface : public ActionSurface, public FileDialogs
{
public:
    // An unset reply is an invalid QVariant, which the tests use as a dismissed menu or sheet.
    QVariant menuReply;
    QVariant sheetReply;
    QVariant askReply;
    QVariant confirmReply;
    // Stays on until the surface is rebuilt in init(); while on, each new Answer replaces `held`
    // and none is resolved.
    bool hold = false;
    // A QPointer, so it turns null if the held Answer is deleted.
    QPointer<Answer> held;

    // One line per overlay shown, in order: "menu", "sheet: <component name>", "ask: <title>" or
    // "confirm: title | message | action".
    QStringList shown; // "kind: title"
    QVariantList lastEntries;
    QVariantMap lastProperties;
    QString askInitial;
    QList<QUrl> opened;
    QString clipboard;
    // The part in parentheses is added only when the notice carries an action title.
    QStringList notices; // "text [icon] (action)"
    // Each notice overwrites this, so a test that needs the button of an earlier delete must copy
    // it before the next one.
    std::function<void()> noticeAction;
    // Empty means the save dialog was cancelled; chooseSave hands this back as it stands.
    std::optional<QString> savePath;
    // Filled even when the dialog is cancelled, so the suggested name can be checked on its own.
    QStringList suggestedNames;

    // Every reply goes through here: the Answer is parented to m_owner and, unless held, already
    // resolved by the time the caller receives it.
    Answer *answer(const QVariant &value)
    {
        auto *a = new Answer(&m_owner);
        if (hold)
            held = a;
        else
            a->resolve(value);
        return a;
    }
    // The entries are kept so a test can read what the command offered; the reply is whatever
    // menuReply holds.
    Answer *menu(QQuickItem *, const QVariantList &entries, const QVariant &) override
    {
        lastEntries = entries;
        shown << QStringLiteral("menu");
        return answer(menuReply);
    }
    Answer *sheet(QQuickItem *, QQmlComponent *content, const QVariantMap &properties) override
    {
        lastProperties = properties;
        // The component's object name is recorded; all three pickers share the one component named
        // "picker" in initTestCase.
        shown << QStringLiteral("sheet: ") + content->objectName();
        return answer(sheetReply);
    }
    Answer *askText(QQuickItem *, const QString &title, const QString &initial) override
    {
        askInitial = initial;
        shown << QStringLiteral("ask: ") + title;
        return answer(askReply);
    }
    Answer *confirm(QQuickItem *, const QString &title, const QString &message, const QString &action) override
    {
        shown << QStringLiteral("confirm: %1 | %2 | %3").arg(title, message, action);
        return answer(confirmReply);
    }
    // Records the notice and keeps its callback, which a test calls to press the notice's button.
    void notice(QQuickItem *, const QString &text, const QString &icon, const QString &actionTitle,
        std::function<void()> onAction) override
    {
        notices << QStringLiteral("%1 [%2]").arg(text, icon)
                + (actionTitle.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(actionTitle));
        noticeAction = std::move(onAction);
    }
    void openUrl(const QUrl &url) override { opened << url; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    // The surface serves as its own FileDialogs, so save requests are recorded here too.
    FileDialogs &dialogs() override { return *this; }

    // Opening a file is always cancelled in these tests.
    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override
    {
        suggestedNames << request.suggestedName;
        co_return savePath;
    }

private:
    // Owns every Answer the surface creates, so they are freed with the surface.
    QObject m_owner;
};

// Reads one key from each entry map as text; a row without the key gives "", which is how
// separators show in the expected lists, and a bool gives "true" or "false".
QStringList field(const QVariantList &entries, const char *name)
{
    QStringList out;
    for (const QVariant &entry : entries)
        out.append(entry.toMap().value(QString::fromLatin1(name)).toString());
    return out;
}

// Ids in the library's own order, used to compare order before and after deletes and undos.
QStringList idsOf(const Library &library)
{
    QStringList ids;
    for (const auto &video : library.videos())
        ids << video->id;
    return ids;
}

} // namespace

// The video commands against a library, with the overlays, the link opener and the save dialog
// scripted: the context menu's entries, what each command changes, what it shows and opens, and
// that a cancelled or abandoned step changes nothing.
class TestVideoActions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<ScriptedSurface> m_surface;
    std::unique_ptr<VideoActions> m_actions;
    std::unique_ptr<QQuickItem> m_context;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQmlComponent> m_picker;
    // Numbers the settings, library and output files so each slot and data row starts from files
    // no earlier run wrote.
    int m_run = 0;

    // Adds without selecting and returns the new video's id.
    QString add(const QString &url) { return m_library->add(*Link::parse(url), AddOptions{.select = false}).video->id; }
    // Reads the record back from the library by id, so checks see its current state.
    const Video &video(const QString &id) const { return *m_library->byId(id); }

private Q_SLOTS:
    void initTestCase()
    {
        // Redirects the standard locations to test folders, so nothing touches the user's real
        // data.
        QStandardPaths::setTestModeEnabled(true);
        m_engine = std::make_unique<QQmlEngine>();
        m_picker = std::make_unique<QQmlComponent>(m_engine.get());
        // A minimal QML object is enough: the surface only reads the component's object name and
        // never creates it.
        m_picker->setData("import QtQml\nQtObject {}", QUrl());
        m_picker->setObjectName(QStringLiteral("picker"));
    }

    void init()
    {
        ++m_run;
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings%1.ini").arg(m_run))));
        // Every expected title, question and notice below is in Russian because of this.
        m_prefs->setLanguage(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library%1.json").arg(m_run)));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_surface = std::make_unique<ScriptedSurface>();
        m_actions = std::make_unique<VideoActions>();
        m_actions->setServices(m_services.get());
        // From here on every overlay, link, clipboard write and dialog goes to the scripted
        // surface.
        m_actions->setSurface(m_surface.get());
        m_actions->setCategoryPicker(m_picker.get());
        m_actions->setFolderPicker(m_picker.get());
        m_actions->setSendSheet(m_picker.get());
        // A parentless item passed as the overlay anchor; resetting it mimics the screen
        // disappearing while a question is open.
        m_context = std::make_unique<QQuickItem>();
    }

    // The actions are released before the services and the library they were handed, so none of
    // them is left pointing at a freed object.
    void cleanup()
    {
        m_actions.reset();
        m_services.reset();
        m_library.reset();
    }

    // The whole menu of a plain video, every row with its title, glyph and mark.
    void menuTable()
    {
        const QString id = add(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        const QVariantList entries = VideoMenu::entries(video(id), true, true);
        // Sixteen rows with separators at positions 2, 7 and 14.
        QCOMPARE(field(entries, "title"),
            QStringList({"Открыть", "Открыть в YouTube", "", "В избранное", "Просмотрено", "Категория…", "В папку…", "",
                "Скопировать ссылку", "Поделиться", "Отправить на устройство", "Отправить в Kavrel", "Переименовать",
                "Выбрать", "", "Удалить"}));
        QCOMPARE(field(entries, "icon"),
            QStringList({"play_fill", "arrow_up_right", "", "heart", "eye", "sparkles", "folder", "", "copy", "share",
                "wifi", "paperplane", "pencil", "check_mark_circled", "", "delete"}));
        // "Удалить" is the only destructive row, and the next check pins it to the end.
        QCOMPARE(field(entries, "destructive").count(QStringLiteral("true")), 1);
        QVERIFY(entries.last().toMap().value(QStringLiteral("destructive")).toBool());
        // Every non-empty glyph name must be one the icon set knows.
        for (const QString &icon : field(entries, "icon"))
            QVERIFY2(icon.isEmpty() || KavrelIcons::known(icon), qPrintable(icon));
    }

    // The flags and the marks change only the rows they name.
    void menuVariants_data()
    {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("includeOpen");
        QTest::addColumn<bool>("includeSelect");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QStringList>("tail");
        // Each row gives favourite, watched, includeOpen, includeSelect, then the expected first
        // and last titles.
        QTest::addRow("without open") << false << false << false << true
                                      << QStringList{"Открыть в YouTube", "", "В избранное"}
                                      << QStringList{"Переименовать", "Выбрать", "", "Удалить"};
        QTest::addRow("without select") << false << false << true << false
                                        << QStringList{"Открыть", "Открыть в YouTube", ""}
                                        << QStringList{"Отправить в Kavrel", "Переименовать", "", "Удалить"};
        QTest::addRow("detail screen: neither, marked")
            << true << true << false << false
            << QStringList{"Открыть в YouTube", "", "Убрать из избранного", "Не просмотрено"}
            << QStringList{"Переименовать", "", "Удалить"};
    }
    void menuVariants()
    {
        QFETCH(bool, favorite);
        QFETCH(bool, watched);
        QFETCH(bool, includeOpen);
        QFETCH(bool, includeSelect);
        QFETCH(QStringList, head);
        QFETCH(QStringList, tail);
        const QString id = add(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        m_library->setFavorite(id, favorite);
        m_library->setWatched(id, watched);
        const QStringList titles = field(VideoMenu::entries(video(id), includeOpen, includeSelect), "title");
        // Fourteen fixed rows plus one for each flag, e.g. both flags on gives the sixteen of
        // menuTable.
        QCOMPARE(titles.size(), 14 + int(includeOpen) + int(includeSelect));
        QCOMPARE(titles.mid(0, head.size()), head);
        QCOMPARE(titles.mid(titles.size() - tail.size()), tail);
        const QStringList icons = field(VideoMenu::entries(video(id), includeOpen, includeSelect), "icon");
        // A favourite shows the solid heart, and a watched video shows the crossed eye, only while
        // the mark is set.
        QCOMPARE(icons.contains(QStringLiteral("heart_solid")), favorite);
        QCOMPARE(icons.contains(QStringLiteral("eye_slash")), watched);
    }

    // A chosen row runs its command; a dismissed menu runs nothing.
    void menuRunsTheChosenEntry()
    {
        const QString id = add(QStringLiteral("https://vimeo.com/123456"));
        // Dismissed: the menu is shown but no command runs, so the video stays unmarked.
        m_surface->menuReply = QVariant();
        QCoro::waitFor(m_actions->menuTask(m_context.get(), id, {}, true, true));
        QCOMPARE(m_surface->shown, QStringList{"menu"});
        QVERIFY(!video(id).isFavorite);

        // The reply names the chosen row by its title.
        m_surface->menuReply = QStringLiteral("В избранное");
        QCoro::waitFor(m_actions->menuTask(m_context.get(), id, {}, true, true));
        QVERIFY(video(id).isFavorite);

        // "Выбрать" starts selection mode with this video as the only one selected.
        m_surface->menuReply = QStringLiteral("Выбрать");
        QCoro::waitFor(m_actions->menuTask(m_context.get(), id, {}, true, true));
        QVERIFY(m_nav->selecting());
        QCOMPARE(m_nav->selected(), QStringList{id});
    }

    // Opening outside marks the video watched and now opened; a moment above 0 opens the time
    // link, 0 the plain one.
    void openExternal_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("opened");
        // At 0 the plain short link opens, without the share query the video was added with; at 42
        // the watch link carries t=42s.
        QTest::addRow("no moment") << 0 << "https://youtu.be/dQw4w9WgXcQ";
        QTest::addRow("at 42 s") << 42 << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s";
    }
    void openExternal()
    {
        QFETCH(int, at);
        QFETCH(QString, opened);
        const QString id = add(QStringLiteral("https://youtu.be/dQw4w9WgXcQ?si=share"));
        QVERIFY(!video(id).isWatched && !video(id).lastOpenedAt);
        // Taken before opening, so the stored open time must be at or after it.
        const DateTime before = nowUtc();
        m_actions->openExternal(m_context.get(), id, at);
        QCOMPARE(m_surface->opened, QList<QUrl>{QUrl(opened)});
        QVERIFY(video(id).isWatched);
        QVERIFY(video(id).lastOpenedAt && *video(id).lastOpenedAt >= before);
    }

    void toggles()
    {
        const QString id = add(QStringLiteral("https://vimeo.com/1"));
        // Each toggle emits one change, so four toggles give four signals.
        QSignalSpy changed(m_library.get(), &Library::videosChanged);
        m_actions->toggleFavorite(m_context.get(), id);
        m_actions->toggleWatched(m_context.get(), id);
        QVERIFY(video(id).isFavorite && video(id).isWatched);
        m_actions->toggleFavorite(m_context.get(), id);
        m_actions->toggleWatched(m_context.get(), id);
        QVERIFY(!video(id).isFavorite && !video(id).isWatched);
        QCOMPARE(changed.size(), 4);
    }

    void copyAndShare()
    {
        const QString id = add(QStringLiteral("https://vimeo.com/7"));
        // Sharing copies the video's link to the clipboard and shows one notice with the link
        // glyph.
        m_actions->share(m_context.get(), id);
        QCOMPARE(m_surface->clipboard, video(id).url);
        QCOMPARE(m_surface->notices, QStringList{"Ссылка скопирована [link]"});
    }

    // Without a queue the pane pages through the whole library, in its order.
    void openTakesTheQueue()
    {
        const QString a = add(QStringLiteral("https://vimeo.com/1"));
        const QString b = add(QStringLiteral("https://vimeo.com/2"));
        m_actions->open(m_context.get(), a);
        QCOMPARE(m_nav->paneId(), a);
        // The queue is the whole library in its order, newest first here: b before a.
        QCOMPARE(m_nav->paneQueue(), (QStringList{b, a}));
        // An explicit queue replaces the library order.
        m_actions->open(m_context.get(), b, {b});
        QCOMPARE(m_nav->paneQueue(), QStringList{b});
    }

    void rename_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<bool>("contextGone");
        QTest::addColumn<QString>("title");
        // The reply is trimmed, so "  Мой ролик " is stored as "Мой ролик" and marked as a custom
        // title.
        QTest::addRow("a new title") << QVariant(QStringLiteral("  Мой ролик ")) << false << "Мой ролик";
        // With no usable reply, or with the screen gone, the title stays empty and isTitleCustom
        // stays false.
        QTest::addRow("cancelled") << QVariant() << false << "";
        QTest::addRow("only spaces") << QVariant(QString()) << false << "";
        QTest::addRow("screen gone while asking") << QVariant(QStringLiteral("Late")) << true << "";
    }
    void rename()
    {
        QFETCH(QVariant, reply);
        QFETCH(bool, contextGone);
        QFETCH(QString, title);
        const QString id = add(QStringLiteral("https://vimeo.com/55"));
        const QString shownTitle = video(id).displayTitle();
        // Held, so the question is open while the test checks it and may drop the context.
        m_surface->hold = true;
        auto task = m_actions->renameTask(m_context.get(), id);
        QCOMPARE(m_surface->shown, QStringList{"ask: Название"});
        // The field starts with the title the video is shown under.
        QCOMPARE(m_surface->askInitial, shownTitle);
        if (contextGone)
            m_context.reset();
        // Answering after the context is gone must be ignored.
        m_surface->held->resolve(reply);
        QCoro::waitFor(std::move(task));
        QCOMPARE(video(id).title, title);
        QCOMPARE(video(id).isTitleCustom, !title.isEmpty());
    }

    // The category picker gets the video's key; the chosen key is stored as chosen by hand.
    void chooseCategory()
    {
        const QString id = add(QStringLiteral("https://vimeo.com/3"));
        m_library->setCategory(id, QStringLiteral("travel"));
        m_surface->sheetReply = QStringLiteral("custom:Свадьбы");
        QCoro::waitFor(m_actions->chooseCategoryTask(m_context.get(), id));
        QCOMPARE(m_surface->shown, QStringList{"sheet: picker"});
        // The picker gets the current key through its "current" property.
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("current")).toString(), QStringLiteral("travel"));
        QCOMPARE(video(id).categoryKey(), QStringLiteral("custom:Свадьбы"));

        // Dismissing the picker keeps the previous choice.
        m_surface->sheetReply = QVariant();
        QCoro::waitFor(m_actions->chooseCategoryTask(m_context.get(), id));
        QCOMPARE(video(id).categoryKey(), QStringLiteral("custom:Свадьбы"));
    }

    void suggestedFileName_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("name");
        QTest::addRow("plain") << QStringList{"Закат"} << "Закат.kavrel";
        QTest::addRow("slashes and colons") << QStringList{"AC/DC: Live\\Paris"} << "AC DC  Live Paris.kavrel";
        QTest::addRow("all nine, trimmed") << QStringList{"*a\\b/c:d*e?f\"g<h>i|j?"} << "a b c d e f g h i j.kavrel";
        // When nothing is left of the title the name is just the extension.
        QTest::addRow("nothing but them") << QStringList{"/:*?"} << ".kavrel";
        // Several videos get a name built from the count instead of a title: three gives "Kavrel —
        // 3.kavrel".
        QTest::addRow("several") << QStringList{"a", "b", "c"} << "Kavrel — 3.kavrel";
    }
    void suggestedFileName()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, name);
        std::vector<std::unique_ptr<Video>> videos;
        QList<const Video *> list;
        for (const QString &title : titles) {
            // Videos built outside any library; only their titles matter to the name.
            videos.push_back(std::make_unique<Video>(QStringLiteral("https://example.com/"), std::nullopt));
            videos.back()->title = title;
            list << videos.back().get();
        }
        QCOMPARE(VideoActions::suggestedFileName(list), name);
    }

    // The file holds only the videos sent; a cancelled dialog writes and shows nothing.
    void sendToKavrel()
    {
        const QString a = add(QStringLiteral("https://vimeo.com/1"));
        add(QStringLiteral("https://vimeo.com/2"));
        m_library->setTitle(a, QStringLiteral("Горы: зима"));
        // savePath is still empty here, so the dialog is cancelled: the name was offered but
        // nothing is written and no notice appears.
        QCoro::waitFor(m_actions->sendToKavrelTask(m_context.get(), {a}));
        // The colon in "Горы: зима" becomes a space, leaving two spaces.
        QCOMPARE(m_surface->suggestedNames, QStringList{"Горы  зима.kavrel"});
        QVERIFY(m_surface->notices.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("sent%1.kavrel").arg(m_run));
        m_surface->savePath = path;
        // Same call with a chosen path: the file is written and a notice confirms it.
        QCoro::waitFor(m_actions->sendToKavrelTask(m_context.get(), {a}));
        QCOMPARE(m_surface->notices, QStringList{"Файл Kavrel сохранён [paperplane]"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("vimeo.com/1"));
        QVERIFY(!text.contains("vimeo.com/2"));
    }

    // The page holds the videos asked for under its heading, offered under the sending rule's name
    // as a web page; a file that cannot be written says so.
    void saveAsPage()
    {
        const QString a = add(QStringLiteral("https://vimeo.com/11"));
        const QString b = add(QStringLiteral("https://vimeo.com/12"));
        add(QStringLiteral("https://vimeo.com/13"));
        const QString path = m_dir.filePath(QStringLiteral("page%1.html").arg(m_run));
        m_surface->savePath = path;
        // Asked for in the order b, a; the page keeps that order, not the library's.
        QCoro::waitFor(m_actions->saveAsPageTask(m_context.get(), {b, a}, QStringLiteral("Для клиента")));
        // Two videos take the several-videos name with the .html extension.
        QCOMPARE(m_surface->suggestedNames, QStringList{"Kavrel — 2.html"});
        QCOMPARE(m_surface->notices, QStringList{"Страница сохранена [doc_richtext]"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        QVERIFY(page.contains("<h1>Для клиента</h1>"));
        QCOMPARE(page.count("<article>"), 2);
        QVERIFY(page.indexOf("vimeo.com/12") < page.indexOf("vimeo.com/11"));
        QVERIFY(!page.contains("vimeo.com/13"));

        m_surface->notices.clear();
        // The folder does not exist, so the write fails and the failure notice is shown instead.
        m_surface->savePath = m_dir.filePath(QStringLiteral("no-such-folder/page.html"));
        QCoro::waitFor(m_actions->saveAsPageTask(m_context.get(), {a}, {}));
        QCOMPARE(m_surface->notices, QStringList{"Не удалось сохранить страницу [exclamationmark_triangle]"});
    }

    // One video or two: the words of the question and of the notice; the pane closes only when
    // it shows a deleted video.
    void remove_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("paneOnDeleted");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("notice");
        QTest::addRow("one, the pane's") << 1 << true << "Удалить видео?"
                                         << "Удалено [delete] (Вернуть)";
        QTest::addRow("one, another") << 1 << false << "Удалить видео?"
                                      << "Удалено [delete] (Вернуть)";
        QTest::addRow("two") << 2 << true << "Удалить 2?"
                             << "Удалено: 2 [delete] (Вернуть)";
    }
    void remove()
    {
        QFETCH(int, count);
        QFETCH(bool, paneOnDeleted);
        QFETCH(QString, question);
        QFETCH(QString, notice);
        const QStringList ids{add(QStringLiteral("https://vimeo.com/1")), add(QStringLiteral("https://vimeo.com/2")),
            add(QStringLiteral("https://vimeo.com/3"))};
        const QStringList doomed = ids.mid(0, count);
        // The pane shows either the first doomed video or the last video, which is never deleted.
        m_nav->openPane(paneOnDeleted ? doomed.first() : ids.last(), ids);
        // The pane is closed before the videos leave, not because they left.
        QStringList paneWhenRemoved;
        // Records the pane at the moment the videos leave: empty when it showed a deleted one,
        // which shows it closed first.
        connect(m_library.get(), &Library::videosRemoved, this, [&] { paneWhenRemoved << m_nav->paneId(); });
        m_surface->confirmReply = true;
        // The task yields true once the delete is confirmed and done.
        QVERIFY(QCoro::waitFor(m_actions->removeTask(m_context.get(), doomed)));
        QCOMPARE(m_surface->shown,
            QStringList{
                u"confirm: "_qs + question + u" | Ссылка, заметка и теги будут удалены из Kavrel. | Удалить"_qs});
        QCOMPARE(m_surface->notices, QStringList{notice});
        QCOMPARE(int(m_library->videos().size()), 3 - count);
        QCOMPARE(paneWhenRemoved, QStringList{paneOnDeleted ? QString() : ids.last()});
        QCOMPARE(m_nav->paneId(), paneOnDeleted ? QString() : ids.last());
        // A confirmed delete leaves something to undo.
        QVERIFY(m_actions->canUndo());
    }

    // "Отмена", or the screen gone while it asked: nothing changes and nothing is told.
    void cancelledDeleteChangesNothing_data()
    {
        QTest::addColumn<bool>("contextGone");
        QTest::addRow("cancelled") << false;
        QTest::addRow("screen gone") << true;
    }
    void cancelledDeleteChangesNothing()
    {
        QFETCH(bool, contextGone);
        const QString id = add(QStringLiteral("https://vimeo.com/1"));
        m_nav->openPane(id, {id});
        QSignalSpy removed(m_library.get(), &Library::videosRemoved);
        m_surface->hold = true;
        auto task = m_actions->removeTask(m_context.get(), {id});
        if (contextGone)
            m_context.reset();
        // Cancelled answers false; with the screen gone even a yes must change nothing.
        m_surface->held->resolve(!contextGone ? false : true);
        // Yields false when nothing was deleted.
        QVERIFY(!QCoro::waitFor(std::move(task)));
        QVERIFY(m_library->byId(id));
        QCOMPARE(m_nav->paneId(), id);
        QCOMPARE(removed.size(), 0);
        QVERIFY(m_surface->notices.isEmpty());
        QVERIFY(!m_actions->canUndo());
    }

    // The notice's action (as Ctrl+Z) brings the deleted videos back as they were: same ids and
    // records, same places, same folders, told as an insertion and saved.
    void undoRestoresTheVideos_data()
    {
        QTest::addColumn<bool>("fromNotice");
        QTest::addRow("notice action") << true;
        QTest::addRow("shortcut") << false;
    }
    void undoRestoresTheVideos()
    {
        QFETCH(bool, fromNotice);
        QStringList ids;
        for (int i = 1; i <= 6; ++i)
            ids.prepend(add(QStringLiteral("https://vimeo.com/%1").arg(i)));
        const QString folder = m_library->createFolder(QStringLiteral("Горы"))->id;
        m_library->toggleFolder(ids[2], folder);
        m_library->setNote(ids[4], QStringLiteral("заметка"));
        const QStringList order = idsOf(*m_library);
        QCOMPARE(order, ids);
        // A byte snapshot of the encoded library, compared again after the undo.
        const QByteArray before = m_library->encode();

        m_surface->confirmReply = true;
        // Deleted out of order; the remaining videos are ids 1, 3 and 5.
        QVERIFY(QCoro::waitFor(m_actions->removeTask(m_context.get(), {ids[4], ids[0], ids[2]})));
        QCOMPARE(idsOf(*m_library), (QStringList{ids[1], ids[3], ids[5]}));

        // Spies start after the delete so they count only the undo.
        QSignalSpy inserted(m_library.get(), &Library::videosInserted);
        QSignalSpy reset(m_library.get(), &Library::libraryReset);
        QSignalSpy saved(m_library.get(), &Library::saveFinished);
        if (fromNotice)
            m_surface->noticeAction();
        else
            m_actions->undoDelete(m_context.get());
        QCOMPARE(idsOf(*m_library), order);
        QCOMPARE(inserted.size(), 1);
        // One insertion naming the restored ids in library order, 0, 2, 4, not in the order they
        // were deleted.
        QCOMPARE(inserted.first().first().toStringList(), (QStringList{ids[0], ids[2], ids[4]}));
        // Restored by insertion, without resetting the whole library.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(video(ids[2]).folderIds, QStringList{folder});
        QCOMPARE(video(ids[4]).note, QStringLiteral("заметка"));
        // Folders, note and places match the snapshot exactly.
        QCOMPARE(m_library->encode(), before);
        QVERIFY(!m_actions->canUndo());
        // Once only.
        m_actions->undoDelete(m_context.get());
        // The second undo finds nothing and the count stays at six.
        QCOMPARE(int(m_library->videos().size()), 6);
        // The save finishes asynchronously, so wait for it before reading the file.
        QVERIFY(saved.wait(5000));
        QFile file(m_library->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(ids[2].toUtf8()));
    }

    // Deletes in a row stay on a stack: Ctrl+Z walks it back, the latest first, and a notice's
    // button brings back its own delete even after Ctrl+Z took a later one.
    void undoWalksBackEveryDelete_data()
    {
        // "z" is Ctrl+Z, "n1".."n3" the button of the first..third delete's notice; after each
        // step, which of the three deleted videos are back.
        QTest::addColumn<QStringList>("steps");
        // The i-th entry of `back` lists, in order, which of videos 1 to 3 exist after step i.
        QTest::addColumn<QStringList>("back");
        QTest::addRow("Ctrl+Z three times") << QStringList{"z", "z", "z", "z"}
                                            << QStringList{"3", "23", "123", "123"};
        // "n1" brings video 1 back, each Ctrl+Z then takes the latest delete still open (3, then
        // 2), and pressing "n1" again changes nothing.
        QTest::addRow("first notice, then Ctrl+Z") << QStringList{"n1", "z", "z", "n1"}
                                                   << QStringList{"1", "13", "123", "123"};
    }
    void undoWalksBackEveryDelete()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, back);
        const QStringList ids{add(QStringLiteral("https://vimeo.com/1")), add(QStringLiteral("https://vimeo.com/2")),
            add(QStringLiteral("https://vimeo.com/3")), add(QStringLiteral("https://vimeo.com/4"))};
        const QStringList order = idsOf(*m_library);
        m_surface->confirmReply = true;
        // Copied after each delete, because the surface keeps only the latest notice's callback.
        std::vector<std::function<void()>> buttons;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QCoro::waitFor(m_actions->removeTask(m_context.get(), {ids[i]})));
            buttons.push_back(m_surface->noticeAction);
        }
        // Four added, three deleted one by one, one left.
        QCOMPARE(int(m_library->videos().size()), 1);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps[i] == u"z")
                m_actions->undoDelete(m_context.get());
            else
                buttons[std::size_t(steps[i].mid(1).toInt() - 1)]();
            QString present;
            for (int k = 0; k < 3; ++k)
                if (m_library->byId(ids[k]))
                    present += QString::number(k + 1);
            QCOMPARE(present, back[i]);
        }
        // After every step the library is back in its original order with nothing left to undo.
        QCOMPARE(idsOf(*m_library), order);
        QVERIFY(!m_actions->canUndo());
    }

    // The selection header: a category for every selected video in one notification, and a
    // confirmed delete that ends the selection.
    void bulkActions()
    {
        const QStringList ids{add(QStringLiteral("https://vimeo.com/1")), add(QStringLiteral("https://vimeo.com/2")),
            add(QStringLiteral("https://vimeo.com/3"))};
        // Selection mode with the first two videos selected.
        m_nav->startSelection(ids[0]);
        m_nav->toggle(ids[1]);
        QSignalSpy changed(m_library.get(), &Library::videosChanged);
        m_surface->sheetReply = QStringLiteral("travel");
        QCoro::waitFor(m_actions->bulkActionTask(m_context.get(), QStringLiteral("category"), ids.mid(0, 2)));
        // With several videos there is no single current category, so "current" is empty; both
        // change in one notification.
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("current")).toString(), QString());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(video(ids[0]).categoryKey(), QStringLiteral("travel"));
        QCOMPARE(video(ids[1]).categoryKey(), QStringLiteral("travel"));
        QVERIFY(video(ids[2]).categoryKey() != u"travel");

        // A declined delete leaves the selection running; the confirmed one ends it and removes
        // both.
        m_surface->confirmReply = false;
        QCoro::waitFor(m_actions->bulkActionTask(m_context.get(), QStringLiteral("delete"), ids.mid(0, 2)));
        QVERIFY(m_nav->selecting());
        m_surface->confirmReply = true;
        QCoro::waitFor(m_actions->bulkActionTask(m_context.get(), QStringLiteral("delete"), ids.mid(0, 2)));
        QVERIFY(!m_nav->selecting());
        QCOMPARE(idsOf(*m_library), QStringList{ids[2]});

        m_surface->shown.clear();
        // The non-task form; the folder picker receives the ids it should act on as "videoIds".
        m_actions->bulkAction(m_context.get(), QStringLiteral("folder"), {ids[2]});
        QCOMPARE(m_surface->shown, QStringList{"sheet: picker"});
        QCOMPARE(m_surface->lastProperties.value(QStringLiteral("videoIds")).toStringList(), QStringList{ids[2]});
    }
};

// Creates the application object the QML engine and quick items need and runs every slot.
QTEST_MAIN(TestVideoActions)
#include "tst_videoactions.moc"
