#include "add/AddSheetModel.h"
#include "core/ItemCategory.h"
#include "core/LinkParser.h"
#include "overlays/Notice.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"
#include "shell/AddRequests.h"
#include "support/FixtureServer.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"
#include "widgets/DiskImage.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

namespace {
const QString kVimeo = QStringLiteral("https://vimeo.com/76979871");
const QString kVimeoTitle = QStringLiteral("Grading the Arctic: a colour breakdown");
} // namespace

// The add sheet in the window: texts waiting in the shell's queue open it one after another, the
// preview comes from a local server, the pickers open from it and saving lands in the library.
// Any QML warning fails the run.
class TestAddSheetWindow : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    std::unique_ptr<RerouteNetwork> m_network;
    // After the network: the services' metadata fetcher goes before it.
    std::unique_ptr<WindowFixture> m_w;

    QQuickItem *shell() const { return m_w->find(QStringLiteral("shell")); }
    AddRequests *requests() const { return shell()->findChild<AddRequests *>(); }

    // The items of that name under the item, by the item tree (none under no item).
    QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name) const
    {
        return root ? m_w->items(name, root) : QList<QQuickItem *>();
    }
    // The items of that name that are on screen now.
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : m_w->items(name))
            if (item->isVisible())
                out << item;
        return out;
    }
    QQuickItem *sheet() const
    {
        const auto sheets = shown(QStringLiteral("addSheet"));
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    AddSheetModel *model() const { return sheet() ? sheet()->property("model").value<AddSheetModel *>() : nullptr; }
    QQuickItem *inSheet(QQuickItem *root, const char *name) const
    {
        return itemsNamed(root, QLatin1String(name)).value(0);
    }

    // A tap as the control answers it (pointer, Enter or Space), wherever it is on its way in.
    static void tap(QQuickItem *item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible() && item->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(item, "tapped"));
    }

    // Opens the add sheet for `link`, then its category picker; `list` is the picker's list once
    // every row is made and the picker has risen.
    void openPicker(const QString &link, QQuickItem *&list)
    {
        requests()->push(link);
        QTRY_VERIFY(sheet());
        tap(inSheet(sheet(), "addCategory"));
        QTRY_COMPARE(shown(u"categoryPicker"_qs).size(), 1);
        QQuickItem *picker = shown(u"categoryPicker"_qs).first();
        QTRY_VERIFY(itemsNamed(picker, u"categoryPickerRow"_qs).size() > 24);
        QQuickItem *found = itemsNamed(picker, u"categoryPickerRow"_qs).first()->parentItem()->parentItem()->parentItem();
        QVERIFY(found && found->inherits("QQuickListView"));
        QTest::qWait(500); // risen
        list = found;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_server.route("vimeo.com", "/api/oembed.json",
            FixtureServer::file(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs, "application/json"));
        m_network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, m_server.port());
        m_w = std::make_unique<WindowFixture>();
        m_w->library()->createFolder(u"Цвет"_qs);
        m_w->library()->createFolder(u"Свет"_qs);
        m_w->services()->setMetadata(std::make_unique<MetadataService>(m_network.get()));
        // The preview's picture is in the cache already: the test never reaches the network.
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 110, 160));
        QFile oembed(fixturePath(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs));
        QVERIFY(oembed.open(QIODevice::ReadOnly));
        const QString thumbnail = QRegularExpression(u"\"thumbnail_url\":\"([^\"]+)\""_qs)
                                      .match(QString::fromUtf8(oembed.readAll()))
                                      .captured(1);
        QVERIFY(!thumbnail.isEmpty());
        QVERIFY(picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(thumbnail), "PNG"));
        QGuiApplication::clipboard()->setText(u"просто слова"_qs);
        QVERIFY(m_w->open(QSize(1280, 800)));
        QTRY_VERIFY(shell());
    }

    void cleanupTestCase() { m_w->close(); }

    // Two texts queued at once: the first sheet shows the link and its caption, fetches the
    // preview and saves; the second opens only then, and, empty, reads the clipboard quietly.
    void queueOpensSheetsInTurn()
    {
        requests()->push(u"Свет в горах "_qs + kVimeo);
        requests()->push(QString());
        QTRY_VERIFY(sheet());
        QCOMPARE(requests()->count(), 0);
        const QPointer<QQuickItem> first = sheet();
        QCOMPARE(model()->linkText(), LinkParser::firstUrl(kVimeo)->toString());
        QCOMPARE(model()->note(), u"Свет в горах"_qs);
        QQuickItem *title = inSheet(sheet(), "addPreviewTitle");
        QVERIFY(title);
        QTRY_COMPARE(title->property("text").toString(), kVimeoTitle);
        QQuickItem *save = inSheet(sheet(), "addSave");
        QCOMPARE(WindowFixture::nameOf(save), u"Сохранить в Kavrel"_qs);

        // Choosing a folder shows where the video goes.
        const auto chips = itemsNamed(sheet(), QStringLiteral("addFolderChip"));
        QCOMPARE(chips.size(), 2);
        tap(chips.first());
        QTRY_COMPARE(inSheet(sheet(), "addFolderHint")->property("text").toString(), u"В папку «Цвет»"_qs);

        tap(save);
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), u"Сохранено в Kavrel"_qs);
        const Video *video = m_w->library()->matching(*Link::parse(kVimeo));
        QVERIFY(video);
        QCOMPARE(video->title, kVimeoTitle);
        QCOMPARE(video->folderIds, QStringList{m_w->library()->folders().front()->id});

        // The next sheet: the clipboard holds no link, so the field waits with the focus.
        QTRY_VERIFY(!first);
        QTRY_VERIFY(model());
        QCOMPARE(model()->linkText(), QString());
        QQuickItem *field = inSheet(sheet(), "addLinkField");
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(WindowFixture::nameOf(inSheet(sheet(), "addSave")), u"Сохранить в Kavrel"_qs);
        QVERIFY(!inSheet(sheet(), "addSave")->isEnabled());

        // The saved link typed again: the sheet says it is there.
        for (const QChar c : kVimeo)
            QTest::keyClick(m_w->window(), c.toLatin1());
        QTRY_COMPARE(WindowFixture::nameOf(inSheet(sheet(), "addSave")), u"Уже в Kavrel — обновить"_qs);
        QTRY_VERIFY(inSheet(sheet(), "addExisting")->isVisible());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
        QCOMPARE(m_w->library()->videos().size(), size_t(1));
    }

    // The pill opens the category picker; a row picked there becomes the sheet's category, and the
    // picker's first row, "Kavrel решит сам", takes the choice back.
    void categoryFromThePicker()
    {
        requests()->push(u"https://example.org/a"_qs);
        QTRY_VERIFY(sheet());
        const auto pick = [this](int row) {
            tap(inSheet(sheet(), "addCategory"));
            QTRY_COMPARE(shown(u"categoryPicker"_qs).size(), 1);
            QQuickItem *picker = shown(u"categoryPicker"_qs).first();
            // The list makes its rows once the rising sheet has given it its height.
            QTRY_VERIFY(itemsNamed(picker, u"categoryPickerRow"_qs).size() > row + 1);
            const auto rows = itemsNamed(picker, u"categoryPickerRow"_qs);
            QCOMPARE(rows.first()->property("title").toString(), u"Kavrel решит сам"_qs);
            QCOMPARE(rows.at(1)->property("title").toString(), ItemCategories::title(ItemCategory::editing));
            tap(rows.at(row));
            QTRY_COMPARE(shown(u"categoryPicker"_qs).size(), 0);
        };
        pick(1);
        QCOMPARE(model()->chosenCategory(), u"editing"_qs);
        // The pill says what it chooses, and what is chosen.
        QCOMPARE(WindowFixture::nameOf(inSheet(sheet(), "addCategory")),
                 u"Категория: "_qs + ItemCategories::title(ItemCategory::editing));
        pick(0);
        QCOMPARE(model()->chosenCategory(), QString());
        QCOMPARE(WindowFixture::nameOf(inSheet(sheet(), "addCategory")), u"Категория: "_qs + model()->categoryTitle());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
    }

    // Down walks the category picker's rows, and the list keeps the one with the keyboard in view.
    void pickerScrollsByKeys()
    {
        QQuickItem *list = nullptr;
        openPicker(u"https://example.org/b"_qs, list);
        QVERIFY(list);
        const auto rows = itemsNamed(shown(u"categoryPicker"_qs).first(), u"categoryPickerRow"_qs);
        rows.at(1)->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Down);
        QQuickItem *focused = m_w->window()->activeFocusItem();
        QVERIFY(focused);
        QCOMPARE(focused->property("title").toString(), ItemCategories::title(ItemCategories::all().at(20)));
        QTRY_VERIFY([&] {
            const QRectF inList = focused->mapRectToItem(list, QRectF(0, 0, focused->width(), focused->height()));
            return inList.top() >= -1 && inList.bottom() <= list->height() + 1;
        }());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_COMPARE(shown(u"categoryPicker"_qs).size(), 0);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
    }

    // The wheel over the category picker, opened over the add sheet, moves its list.
    void pickerScrollsByWheel()
    {
        QQuickItem *list = nullptr;
        openPicker(u"https://example.org/c"_qs, list);
        QVERIFY(list);
        const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        ulong time = 1000;
        for (int i = 0; i < 5; ++i) {
            QWheelEvent wheel(over, m_w->window()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            // Each turn of the wheel at its own time, as a real wheel gives them.
            wheel.setTimestamp(time += 100);
            QCoreApplication::sendEvent(m_w->window(), &wheel);
            QTest::qWait(30);
        }
        QTRY_VERIFY(list->property("contentY").toReal() > 40);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_COMPARE(shown(u"categoryPicker"_qs).size(), 0);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
    }

    // In a window too low for the whole sheet, Tab into the note scrolls the sheet until the field
    // shows whole between the sheet's header and its foot.
    void noteComesIntoSight()
    {
        m_w->window()->resize(1280, 500);
        QTRY_COMPARE(shell()->height(), 500.0);
        requests()->push(u"Заметка "_qs + kVimeo);
        QTRY_VERIFY(sheet());
        QQuickItem *title = inSheet(sheet(), "addPreviewTitle");
        QTRY_COMPARE(title->property("text").toString(), kVimeoTitle);
        QTest::qWait(500); // risen, the preview in place
        QQuickItem *note = inSheet(sheet(), "addNoteField");
        QQuickItem *foot = inSheet(sheet(), "addFavorite");
        QQuickItem *link = inSheet(sheet(), "addLinkField");
        QVERIFY(note && foot && link);
        link->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20 && !note->hasActiveFocus(); ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QVERIFY(note->hasActiveFocus());
        // The field's box (the rounded rectangle around its text) in the sheet's scrolling body.
        QQuickItem *box = note->parentItem()->parentItem()->parentItem();
        QQuickItem *body = box->parentItem();
        while (body && !body->inherits("QQuickFlickable"))
            body = body->parentItem();
        QVERIFY(body);
        const auto shows = [&] {
            const QRectF field = box->mapRectToItem(body, box->boundingRect());
            return field.top() >= 0 && field.bottom() <= body->height()
                && box->mapToScene(QPointF(0, box->height())).y() <= foot->mapToScene(QPointF(0, 0)).y();
        };
        QTRY_VERIFY2(shows(), qPrintable(QStringLiteral("the note's foot at %1, the sheet's at %2")
                                             .arg(box->mapToScene(QPointF(0, box->height())).y())
                                             .arg(foot->mapToScene(QPointF(0, 0)).y())));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(shell()->height(), 800.0);
    }

    // The shell hands the video commands its pickers.
    void pickersForTheCommands()
    {
        QQmlExpression given(qmlContext(shell()), shell(),
            QStringLiteral("VideoActions.categoryPicker !== null && VideoActions.folderPicker !== null"));
        QCOMPARE(given.evaluate().toBool(), true);
        QVERIFY(!m_w->library()->videos().empty());
        const QString id = m_w->library()->videos().front()->id;
        QQmlExpression open(qmlContext(shell()), shell(),
            QStringLiteral("Overlays.sheet(Overlays.layer, VideoActions.folderPicker, false, "
                           "{ services: services, videoIds: ['%1'] })")
                .arg(id));
        QObject *answer = open.evaluate().value<QObject *>();
        QVERIFY2(answer, qPrintable(open.error().toString()));
        QTRY_COMPARE(shown(u"folderPicker"_qs).size(), 1);
        QQuickItem *picker = shown(u"folderPicker"_qs).first();
        QTRY_COMPARE(itemsNamed(picker, u"folderPickerRow"_qs).size(), 2);
        QQuickItem *colour = nullptr;
        for (QQuickItem *row : itemsNamed(picker, u"folderPickerRow"_qs))
            if (row->property("title").toString() == u"Цвет"_qs)
                colour = row;
        QVERIFY(colour);
        QVERIFY(colour->property("marked").toBool());
        tap(colour);
        QTRY_VERIFY(!colour->property("marked").toBool());
        QVERIFY(m_w->library()->videos().front()->folderIds.isEmpty());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(answer->property("done").toBool());
    }

    // Ctrl+N opens the sheet with the caret in the link field, even over a link taken from the
    // clipboard; Tab into a field with text puts the caret after it; Ctrl+S and Ctrl+Enter save.
    void keysOfTheSheet_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("key");
        QTest::addRow("Ctrl+S") << u"https://example.org/by-ctrl-s"_qs << int(Qt::Key_S);
        QTest::addRow("Ctrl+Enter") << u"https://example.org/by-ctrl-enter"_qs << int(Qt::Key_Return);
    }
    void keysOfTheSheet()
    {
        QFETCH(QString, link);
        QFETCH(int, key);
        const size_t before = m_w->library()->videos().size();
        QGuiApplication::clipboard()->setText(link);
        shell()->forceActiveFocus();
        QTest::keyClick(m_w->window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(model());
        QCOMPARE(model()->linkText(), link);
        QTRY_VERIFY(inSheet(sheet(), "addLinkField")->hasActiveFocus());
        // The dialog is named by what it is for.
        QQuickItem *dialog = sheet();
        while (dialog && WindowFixture::nameOf(dialog) != u"Добавить видео"_qs)
            dialog = dialog->parentItem();
        QVERIFY(dialog);

        model()->setNote(u"свет в горах"_qs);
        QQuickItem *note = nullptr;
        for (int i = 0; i < 20 && !note; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            QQuickItem *focused = m_w->window()->activeFocusItem();
            if (focused && focused->objectName() == u"addNoteField"_qs)
                note = focused;
        }
        QVERIFY(note);
        QCOMPARE(note->property("cursorPosition").toInt(), note->property("length").toInt());
        QCOMPARE(note->property("selectedText").toString(), QString());

        QTest::keyClick(m_w->window(), Qt::Key(key), Qt::ControlModifier);
        QTRY_VERIFY(!sheet());
        QCOMPARE(m_w->library()->videos().size(), before + 1);
        QVERIFY(m_w->library()->matching(*Link::parse(link)));
        QGuiApplication::clipboard()->setText(u"просто слова"_qs);
    }

    // A text with several links opens the list with the keyboard on it: Space checks and unchecks
    // the row it stands on, Down moves, Ctrl+A checks every row and Enter saves the checked ones.
    void listOfLinksFromTheKeyboard()
    {
        const QStringList links{u"https://example.org/one"_qs, u"https://example.org/two"_qs,
            u"https://example.org/three"_qs};
        requests()->push(u"раз "_qs + links.join(u"\nи "_qs));
        QTRY_VERIFY(sheet());
        QVERIFY(model()->listMode());
        QQuickItem *list = inSheet(sheet(), "addBulkList");
        QVERIFY(list && list->isVisible());
        QTRY_VERIFY(list->hasActiveFocus());
        QVERIFY(!inSheet(sheet(), "addLinkField")->isVisible());
        QVERIFY(!inSheet(sheet(), "addNoteField")->isVisible());
        QVERIFY(inSheet(sheet(), "addCategory")->isVisible());
        QCOMPARE(inSheet(sheet(), "addBulkHeading")->property("text").toString(), u"Найдено 3 ссылки, новых — 3"_qs);
        QQuickItem *save = inSheet(sheet(), "addSave");
        QCOMPARE(WindowFixture::nameOf(save), u"Сохранить 3"_qs);
        // The rows say what they are to assistive tools.
        const auto rows = m_w->items(QString(), list);
        const auto boxes = std::count_if(rows.begin(), rows.end(), [](QQuickItem *item) {
            return item->isVisible() && WindowFixture::nameOf(item).startsWith(u"https://example.org/"_qs);
        });
        QCOMPARE(boxes, 3);

        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(WindowFixture::nameOf(save), u"Сохранить 2"_qs);
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(WindowFixture::nameOf(save), u"Сохранить 1"_qs);
        QVERIFY(save->isEnabled());
        QTest::keyClick(m_w->window(), Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(WindowFixture::nameOf(save), u"Сохранить 3"_qs);

        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), u"Сохранено в Kavrel: 3"_qs);
        QTRY_VERIFY(!sheet());
        for (const QString &link : links)
            QVERIFY(m_w->library()->matching(*Link::parse(link)));
    }

    // Down past the last row in sight scrolls the list with the keyboard, so the row Space checks
    // is always the one seen.
    void listFollowsTheKeyboard()
    {
        QStringList links;
        for (int i = 0; i < 30; ++i)
            links << u"https://example.org/row-%1"_qs.arg(i);
        requests()->push(links.join(u'\n'));
        QTRY_VERIFY(sheet());
        auto *list = qobject_cast<QQuickItem *>(inSheet(sheet(), "addBulkList"));
        QVERIFY(list);
        QTRY_VERIFY(list->hasActiveFocus());
        QTest::qWait(500); // risen
        QVERIFY(list->property("contentHeight").toReal() > list->height());
        for (int i = 0; i < 29; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 29);
        auto *current = list->property("currentItem").value<QQuickItem *>();
        QVERIFY(current);
        const QRectF place = current->mapRectToItem(list, current->boundingRect());
        QVERIFY2(place.top() >= -0.5 && place.bottom() <= list->height() + 0.5,
            qPrintable(u"the row is at %1..%2 of %3"_qs.arg(place.top()).arg(place.bottom()).arg(list->height())));
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(WindowFixture::nameOf(inSheet(sheet(), "addSave")), u"Сохранить 29"_qs);
        QVERIFY(!model()->bulk()->data(model()->bulk()->index(29), BulkAddModel::CheckedRole).toBool());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
    }
};

QTEST_MAIN(TestAddSheetWindow)
#include "tst_addsheetwindow.moc"
