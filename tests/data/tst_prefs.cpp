/*
 * Tests the Prefs settings store, giving each test function its own INI file. init picks a new
 * file path before each test and each data row, open() builds a Prefs on it, and restart()
 * destroys that object and opens another on the same file, which is how a second run of the
 * program is simulated. writeRaw plants values with QSettings, bypassing Prefs, so tests can check
 * what loading makes of stored text Prefs would never write. The tests cover defaults,
 * persistence, which change signal each setter emits, trimming and de-duplication, the eight-entry
 * recent search list, the generated device id and language resolution through L10n. cleanup puts
 * the process-wide L10n language back to "ru" after every test.
 */
#include "core/L10n.h"
#include "data/Prefs.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

// QFETCH and QTest::addColumn need the column type known to the meta-type system, so setter
// lambdas wrapped in std::function can only be table data once this is registered.
Q_DECLARE_METATYPE(std::function<void(Prefs &)>)

class TestPrefs : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every store file of the run sits inside it and is
    // removed with it.
    QTemporaryDir m_dir;
    // The current test's store file, reassigned by init before each test function and each data
    // row.
    QString m_path;

    // The caller owns the returned object; nothing here keeps a second handle to it.
    [[nodiscard]] std::unique_ptr<Prefs> open() const { return std::make_unique<Prefs>(m_path); }

    // What another run of the program would find: the store written out, then read by a new object.
    [[nodiscard]] std::unique_ptr<Prefs> restart(std::unique_ptr<Prefs> prefs) const
    {
        // The old object is destroyed before the new one reads the file, so its writes have
        // reached the disk; the raw file check in everythingPersistsAcrossARestart depends on
        // that.
        prefs.reset();
        return open();
    }

    // The QSettings object goes out of scope at the end of this method, which writes the value to
    // the file before any Prefs opened afterwards reads it.
    void writeRaw(const QString &key, const QVariant &value) const
    {
        QSettings raw(m_path, QSettings::IniFormat);
        raw.setValue(key, value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // In test mode QStandardPaths returns test-only locations, so anything written to standard
        // paths during the run stays out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // Stops the whole run if the temporary directory could not be created, since every test's
        // store file goes there.
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // The counter is static and only grows, so each test and each data row gets a new file
        // (prefs-1.ini, prefs-2.ini, …) and starts from a store nobody has written.
        static int n = 0;
        m_path = m_dir.filePath(QStringLiteral("prefs-%1.ini").arg(++n));
    }

    // L10n's language is global state; languageSetting and loadResolvesTheStoredLanguage change
    // it, so it is reset here so later tests start from "ru".
    void cleanup() { L10n::resolve(QStringLiteral("ru")); }

    // Reads every setting from a file that does not exist yet, so each value comes from Prefs's
    // defaults rather than from storage.
    void freshInstallation()
    {
        const auto prefs = open();
        QCOMPARE(prefs->onboarded(), false);
        QCOMPARE(prefs->themeMode(), ThemeMode::system);
        QCOMPARE(prefs->language(), std::nullopt);
        QCOMPARE(prefs->autoSort(), true);
        QCOMPARE(prefs->nearby(), true);
        QCOMPARE(prefs->nearbyName(), QString());
        QCOMPARE(prefs->view(), LibraryView::grid);
        QCOMPARE(prefs->sort(), LibrarySort::newest);
        // The default pin list holds one category; unpinningEverythingIsNotTheDefault shows that
        // an empty list is a separate stored value, not a fallback to this one.
        QCOMPARE(prefs->pinnedCategories(), QStringList{QStringLiteral("sound")});
        QVERIFY(prefs->hiddenCategories().isEmpty());
        QVERIFY(prefs->recentSearches().isEmpty());
        QCOMPARE(prefs->playerOrigin(), QStringLiteral("https://player.kavrel.app"));
        QCOMPARE(prefs->handledClipboard(), QString());
        // And what the interface reads.
        QCOMPARE(prefs->property("themeMode").toString(), QStringLiteral("system"));
        // A language that was never set reaches the interface as an empty string, while the enum
        // settings reach it as their lowercase names.
        QCOMPARE(prefs->property("language").toString(), QString());
        QCOMPARE(prefs->property("view").toString(), QStringLiteral("grid"));
        QCOMPARE(prefs->property("sort").toString(), QStringLiteral("newest"));
    }

    // Moves every setting away from its default, then reads them all back through a new object on
    // the same file.
    void everythingPersistsAcrossARestart()
    {
        auto prefs = open();
        prefs->setOnboarded(true);
        prefs->setThemeMode(ThemeMode::dark);
        prefs->setLanguage(QStringLiteral("en"));
        prefs->setAutoSort(false);
        prefs->setNearby(false);
        prefs->setNearbyName(QStringLiteral("Studio PC"));
        prefs->setView(LibraryView::list);
        prefs->setSort(LibrarySort::duration);
        prefs->setPinnedCategories({QStringLiteral("editing"), QStringLiteral("sound")});
        // A custom name containing a comma and Cyrillic text checks that the list comes back from
        // INI storage as two entries, not split at the comma.
        prefs->setHiddenCategories({QStringLiteral("food"), QStringLiteral("custom:Свадьбы, гости")});
        prefs->addRecentSearch(QStringLiteral("свет, горы"));
        prefs->setHandledClipboard(QStringLiteral("https://youtu.be/abc"));

        prefs = restart(std::move(prefs));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The view is written under the key library.view by its name, not by a number, as the raw
        // file shows.
        QVERIFY(file.readAll().contains("library.view=list"));
        QCOMPARE(prefs->onboarded(), true);
        QCOMPARE(prefs->themeMode(), ThemeMode::dark);
        QCOMPARE(prefs->language(), std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(prefs->autoSort(), false);
        QCOMPARE(prefs->nearby(), false);
        QCOMPARE(prefs->nearbyName(), QStringLiteral("Studio PC"));
        QCOMPARE(prefs->view(), LibraryView::list);
        QCOMPARE(prefs->sort(), LibrarySort::duration);
        QCOMPARE(prefs->pinnedCategories(), (QStringList{QStringLiteral("editing"), QStringLiteral("sound")}));
        // hiddenCategoryList keeps the order the categories were given in; hiddenCategories
        // returns the same data as a set.
        QCOMPARE(prefs->hiddenCategoryList(),
            (QStringList{QStringLiteral("food"), QStringLiteral("custom:Свадьбы, гости")}));
        QCOMPARE(prefs->recentSearches(), QStringList{QStringLiteral("свет, горы")});
        QCOMPARE(prefs->handledClipboard(), QStringLiteral("https://youtu.be/abc"));
    }

    // An empty pin list must be stored as empty, so after a restart it does not fall back to the
    // one-category default.
    void unpinningEverythingIsNotTheDefault()
    {
        auto prefs = open();
        prefs->setPinnedCategories({});
        QCOMPARE(prefs->pinnedCategories(), QStringList());
        prefs = restart(std::move(prefs));
        QCOMPARE(prefs->pinnedCategories(), QStringList());
    }

    // Each setter against every change signal: a new value tells its own setting's listeners once
    // and nobody else; the same value again writes and tells nothing.
    void settersNotifyOnlyTheirOwnSignalOnARealChange_data()
    {
        using Setter = std::function<void(Prefs &)>;
        // Each row holds a setter applied to a fresh store and the name of the one signal it must
        // emit.
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QString>("signal");
        QTest::addRow("onboarded") << Setter([](Prefs &p) { p.setOnboarded(true); }) << "onboardedChanged";
        QTest::addRow("theme") << Setter([](Prefs &p) { p.setThemeMode(ThemeMode::dark); }) << "themeModeChanged";
        QTest::addRow("language") << Setter([](Prefs &p) { p.setLanguage(QStringLiteral("uk")); }) << "languageChanged";
        QTest::addRow("auto sort") << Setter([](Prefs &p) { p.setAutoSort(false); }) << "autoSortChanged";
        QTest::addRow("nearby") << Setter([](Prefs &p) { p.setNearby(false); }) << "nearbyChanged";
        // The name trims to "A", which differs from the empty default, so this is a real change.
        QTest::addRow("nearby name") << Setter([](Prefs &p) { p.setNearbyName(QStringLiteral(" A ")); })
                                     << "nearbyNameChanged";
        QTest::addRow("view") << Setter([](Prefs &p) { p.setView(LibraryView::list); }) << "viewChanged";
        // Setting the string "list" through the Qt property, as the interface does, must reach the
        // same signal as setView.
        QTest::addRow("view from the interface")
            << Setter([](Prefs &p) { p.setProperty("view", QStringLiteral("list")); }) << "viewChanged";
        QTest::addRow("sort") << Setter([](Prefs &p) { p.setSort(LibrarySort::title); }) << "sortChanged";
        QTest::addRow("pinned") << Setter([](Prefs &p) { p.setPinnedCategories({}); }) << "pinnedCategoriesChanged";
        // The repeated "food" is dropped, so the stored list is food, games; calling again with
        // the same input compares equal and stays silent.
        QTest::addRow("hidden") << Setter([](Prefs &p) {
            p.setHiddenCategories({QStringLiteral("food"), QStringLiteral("games"), QStringLiteral("food")});
        }) << "hiddenCategoriesChanged";
        // On the second call "a" is already at the front, so that call changes nothing and emits
        // nothing.
        QTest::addRow("recent") << Setter([](Prefs &p) { p.addRecentSearch(QStringLiteral("a")); })
                                << "recentSearchesChanged";
        QTest::addRow("player origin") << Setter([](Prefs &p) {
            p.setPlayerOrigin(QStringLiteral("https://play.example.org"));
        }) << "playerOriginChanged";
    }

    void settersNotifyOnlyTheirOwnSignalOnARealChange()
    {
        using Setter = std::function<void(Prefs &)>;
        QFETCH(Setter, setter);
        QFETCH(QString, signal);
        const auto prefs = open();
        std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject &meta = Prefs::staticMetaObject;
        // Starting at methodOffset skips the methods inherited from QObject, so only signals Prefs
        // declares get a spy.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                spies[meta.method(i).name()] = std::make_unique<QSignalSpy>(prefs.get(), meta.method(i));
        QVERIFY(spies.contains(signal.toLatin1()));
        // The twelve rows name twelve different signals, so this count makes sure every Prefs
        // signal is covered by some row; adding a signal fails here until a row is added for it.
        QCOMPARE(int(spies.size()), 12);

        // First call: only the row's own spy may count one, and every other spy must stay at zero.
        setter(*prefs);
        for (const auto &[name, spy] : spies)
            QVERIFY2(spy->count() == (name == signal.toLatin1() ? 1 : 0), name.constData());

        for (const auto &[name, spy] : spies)
            spy->clear();
        // Second call with the same value: the stored value already equals it, so no spy may fire.
        setter(*prefs);
        for (const auto &[name, spy] : spies)
            QVERIFY2(spy->isEmpty(), name.constData());
    }

    // Setters given what a fresh store already reads, and the writes that tell nobody.
    void quietWrites_data()
    {
        using Setter = std::function<void(Prefs &)>;
        // Each row is a setter whose value is one the store already has, or one Prefs does not
        // accept, so no signal may be emitted.
        QTest::addColumn<Setter>("setter");
        QTest::addRow("onboarded false") << Setter([](Prefs &p) { p.setOnboarded(false); });
        QTest::addRow("theme system") << Setter([](Prefs &p) { p.setThemeMode(ThemeMode::system); });
        QTest::addRow("language none") << Setter([](Prefs &p) { p.setLanguage(std::nullopt); });
        QTest::addRow("language system from the interface")
            << Setter([](Prefs &p) { p.setProperty("language", QStringLiteral("system")); });
        QTest::addRow("auto sort on") << Setter([](Prefs &p) { p.setAutoSort(true); });
        QTest::addRow("nearby on") << Setter([](Prefs &p) { p.setNearby(true); });
        // Two spaces trim to an empty name, which is the default.
        QTest::addRow("nearby name blank") << Setter([](Prefs &p) { p.setNearbyName(QStringLiteral("  ")); });
        QTest::addRow("grid") << Setter([](Prefs &p) { p.setView(LibraryView::grid); });
        QTest::addRow("newest") << Setter([](Prefs &p) { p.setSort(LibrarySort::newest); });
        QTest::addRow("pinned default") << Setter([](Prefs &p) { p.setPinnedCategories({QStringLiteral("sound")}); });
        QTest::addRow("hidden none") << Setter([](Prefs &p) { p.setHiddenCategories({}); });
        QTest::addRow("clear no searches") << Setter([](Prefs &p) { p.clearRecentSearches(); });
        // A search that is only whitespace trims to nothing and is dropped.
        QTest::addRow("blank search") << Setter([](Prefs &p) { p.addRecentSearch(QStringLiteral("  \t ")); });
        // handledClipboard has no change signal, so even this real change emits nothing.
        QTest::addRow("clipboard") << Setter(
            [](Prefs &p) { p.setHandledClipboard(QStringLiteral("https://x.com/a")); });
        // The first read creates and stores the id, and that write emits nothing either.
        QTest::addRow("reading the device id") << Setter([](Prefs &p) { (void)p.nearbyId(); });
        QTest::addRow("player origin default")
            << Setter([](Prefs &p) { p.setPlayerOrigin(QStringLiteral("https://player.kavrel.app")); });
        // An http origin is read back as the default (see the "origin over http" row below), so
        // setting it leaves the store as it was and emits nothing.
        QTest::addRow("player origin that is none")
            << Setter([](Prefs &p) { p.setPlayerOrigin(QStringLiteral("http://player.example.org")); });
        // An unknown name from the interface is ignored with a logged warning, not a change.
        QTest::addRow("unknown view name from the interface")
            << Setter([](Prefs &p) { p.setProperty("view", QStringLiteral("mosaic")); });
    }

    void quietWrites()
    {
        using Setter = std::function<void(Prefs &)>;
        QFETCH(Setter, setter);
        const auto prefs = open();
        QList<std::shared_ptr<QSignalSpy>> spies;
        const QMetaObject &meta = Prefs::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                spies.append(std::make_shared<QSignalSpy>(prefs.get(), meta.method(i)));
        // Only the row whose data tag starts with "unknown" expects a warning; declaring it makes
        // the test fail if the warning does not come, and renaming that row would break this
        // match.
        if (QByteArray(QTest::currentDataTag()).startsWith("unknown"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no library view named")));
        setter(*prefs);
        for (const auto &spy : std::as_const(spies))
            QVERIFY2(spy->isEmpty(), spy->signal().constData());
    }

    // The most recent search again, at the front already, changes nothing; clearing a list tells once.
    void recentSearchesNotifyOnChange()
    {
        const auto prefs = open();
        // Trace: "A" gives 1, "B" gives 2, " B " trims to the "B" already at the front (still 2),
        // "A" moves to the front (3), the first clear empties the list (4), and clearing an empty
        // list stays at 4.
        QSignalSpy spy(prefs.get(), &Prefs::recentSearchesChanged);
        prefs->addRecentSearch(QStringLiteral("A"));
        prefs->addRecentSearch(QStringLiteral("B"));
        prefs->addRecentSearch(QStringLiteral(" B "));
        QCOMPARE(spy.count(), 2);
        prefs->addRecentSearch(QStringLiteral("A"));
        QCOMPARE(spy.count(), 3);
        prefs->clearRecentSearches();
        prefs->clearRecentSearches();
        QCOMPARE(spy.count(), 4);
    }

    void recentSearches()
    {
        const auto prefs = open();
        // "  A  " is stored trimmed, so the later "A" matches it and moves it to the front instead
        // of being added twice: [A, B].
        prefs->addRecentSearch(QStringLiteral("  A  "));
        prefs->addRecentSearch(QStringLiteral("B"));
        prefs->addRecentSearch(QStringLiteral("A"));
        QCOMPARE(prefs->recentSearches(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

        // Case-sensitive: "a" is another search.
        prefs->addRecentSearch(QStringLiteral("a"));
        QCOMPARE(prefs->recentSearches(), (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("B")}));

        prefs->clearRecentSearches();
        // Nine adds into a list capped at eight, newest first: "1" falls off the end.
        for (int i = 1; i <= 9; ++i)
            prefs->addRecentSearch(QString::number(i));
        QCOMPARE(prefs->recentSearches(), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2"}));

        // Repeating one of a full list moves it to the front and keeps all eight.
        prefs->addRecentSearch(QStringLiteral("5"));
        QCOMPARE(prefs->recentSearches(), (QStringList{"5", "9", "8", "7", "6", "4", "3", "2"}));

        // A blank search is ignored even when the list is full, so nothing is pushed out.
        prefs->addRecentSearch(QStringLiteral("   "));
        QCOMPARE(prefs->recentSearches().size(), 8);

        prefs->clearRecentSearches();
        QVERIFY(prefs->recentSearches().isEmpty());
        // Clearing removes the key from the file rather than storing an empty list.
        QVERIFY(!QSettings(m_path, QSettings::IniFormat).contains(QStringLiteral("search.recent")));
    }

    void nearbyIdIsMadeOnceAndKept()
    {
        auto prefs = open();
        const QString id = prefs->nearbyId();
        // Upper-case hex in 8-4-4-4-12 groups, with version digit 4 and a variant digit from 8 to
        // B: the form of a random version 4 UUID.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
                .match(id)
                .hasMatch());
        QCOMPARE(prefs->nearbyId(), id);
        prefs = restart(std::move(prefs));
        // The id is kept in the file, so a new object on the same file reads the same one instead
        // of making another.
        QCOMPARE(prefs->nearbyId(), id);
        QCOMPARE(prefs->property("nearbyId").toString(), id);

        // Another installation gets another id.
        const auto other = std::make_unique<Prefs>(m_dir.filePath(QStringLiteral("elsewhere.ini")));
        // A different file has no stored id, so a new random one is made; if the two were equal,
        // the id would not be made per store.
        QVERIFY(other->nearbyId() != id);
    }

    void nearbyNameIsTrimmed()
    {
        const auto prefs = open();
        prefs->setNearbyName(QStringLiteral("  Studio PC \n"));
        // Spaces and the newline are cut from both ends; the inner space stays.
        QCOMPARE(prefs->nearbyName(), QStringLiteral("Studio PC"));
    }

    void hiddenCategoriesKeepOrderWithoutRepeats()
    {
        const auto prefs = open();
        prefs->setHiddenCategories({QStringLiteral("food"), QStringLiteral("games"), QStringLiteral("food")});
        QCOMPARE(prefs->hiddenCategoryList(), (QStringList{QStringLiteral("food"), QStringLiteral("games")}));
        QCOMPARE(prefs->hiddenCategories(), (QSet<QString>{QStringLiteral("food"), QStringLiteral("games")}));
    }

    void languageSetting()
    {
        auto prefs = open();
        // Resolved before anyone hears of the change.
        QString heard;
        // The lambda reads L10n's language at the moment the signal fires, so heard being "uk"
        // proves that Prefs resolves the language before it emits languageChanged.
        connect(prefs.get(), &Prefs::languageChanged, this, [&heard] { heard = L10n::language(); });
        prefs->setLanguage(QStringLiteral("uk"));
        QCOMPARE(heard, QStringLiteral("uk"));
        QCOMPARE(L10n::language(), QStringLiteral("uk"));
        // ::tr follows the resolved language, so a Russian source string now comes back in its
        // Ukrainian form.
        QCOMPARE(::tr(QStringLiteral("Начать")), QStringLiteral("Почати"));

        // "system" from the interface means no explicit choice: language() reads nullopt and the
        // key is removed from the file, not stored as text.
        prefs->setProperty("language", QStringLiteral("system"));
        QCOMPARE(prefs->language(), std::nullopt);
        QVERIFY(!QSettings(m_path, QSettings::IniFormat).contains(QStringLiteral("language")));

        prefs->setProperty("language", QStringLiteral("en"));
        QCOMPARE(L10n::language(), QStringLiteral("en"));
        // An empty string passed to setLanguage also means no explicit choice.
        prefs->setLanguage(QString());
        QCOMPARE(prefs->language(), std::nullopt);
    }

    void loadResolvesTheStoredLanguage()
    {
        // The file holds "uk" while L10n is forced to "ru", so only Prefs::load can account for
        // L10n ending at "uk"; the returned pointer is owned here through unique_ptr.
        writeRaw(QStringLiteral("language"), QStringLiteral("uk"));
        L10n::resolve(QStringLiteral("ru"));
        const std::unique_ptr<Prefs> prefs(Prefs::load(m_path));
        QCOMPARE(L10n::language(), QStringLiteral("uk"));
        QCOMPARE(prefs->language(), std::optional<QString>(QStringLiteral("uk")));
    }

    void unknownStoredNamesReadAsDefault_data()
    {
        // Columns: the raw key written, the text stored under it, the property read through the
        // interface, and the text that read must give.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("read");
        // The player's origin: an https origin and nothing more, else the program's own host.
        const QString origin = QStringLiteral("player/webOrigin");
        const QString fallback = QStringLiteral("https://player.kavrel.app");
        QTest::addRow("origin") << origin << "https://play.example.org"
                                << "playerOrigin"
                                << "https://play.example.org";
        // A port is still part of an origin, so it is kept.
        QTest::addRow("origin with port") << origin << "https://play.example.org:8443"
                                          << "playerOrigin"
                                          << "https://play.example.org:8443";
        QTest::addRow("origin over http") << origin << "http://play.example.org"
                                          << "playerOrigin" << fallback;
        // A path, even a single "/", a query or a user part makes the text more than an origin, so
        // these rows read the fallback.
        QTest::addRow("origin with a path") << origin << "https://play.example.org/p"
                                            << "playerOrigin" << fallback;
        QTest::addRow("origin with a slash") << origin << "https://play.example.org/"
                                             << "playerOrigin" << fallback;
        QTest::addRow("origin with a query") << origin << "https://play.example.org?a=1"
                                             << "playerOrigin" << fallback;
        QTest::addRow("origin with a user") << origin << "https://me@play.example.org"
                                            << "playerOrigin" << fallback;
        QTest::addRow("origin without a host") << origin << "https://"
                                               << "playerOrigin" << fallback;
        QTest::addRow("origin that is a word") << origin << "kavrel"
                                               << "playerOrigin" << fallback;
        QTest::addRow("theme") << "theme"
                               << "sepia"
                               << "themeMode"
                               << "system";
        // Names are matched case-sensitively: "Dark" is unknown and reads as the default.
        QTest::addRow("theme case") << "theme"
                                    << "Dark"
                                    << "themeMode"
                                    << "system";
        QTest::addRow("theme known") << "theme"
                                     << "dark"
                                     << "themeMode"
                                     << "dark";
        QTest::addRow("view") << "library.view"
                              << "mosaic"
                              << "view"
                              << "grid";
        // An empty stored name is treated like an unknown one and reads as the default.
        QTest::addRow("view empty") << "library.view"
                                    << ""
                                    << "view"
                                    << "grid";
        QTest::addRow("view known") << "library.view"
                                    << "list"
                                    << "view"
                                    << "list";
        QTest::addRow("sort") << "library.sort"
                              << "random"
                              << "sort"
                              << "newest";
        QTest::addRow("sort known") << "library.sort"
                                    << "oldest"
                                    << "sort"
                                    << "oldest";
    }

    void unknownStoredNamesReadAsDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, property);
        QFETCH(QString, read);
        // Written before open, so the new Prefs finds the planted value while loading.
        writeRaw(key, stored);
        const auto prefs = open();
        QCOMPARE(prefs->property(property.toLatin1()).toString(), read);
    }

    void enumerationNames()
    {
        // name() gives the lowercase text that is stored and shown to the interface; sortFromName
        // and viewFromName go the other way and return nullopt for a name they do not know.
        QCOMPARE(Prefs::name(ThemeMode::dark), QStringLiteral("dark"));
        QCOMPARE(Prefs::name(LibraryView::list), QStringLiteral("list"));
        QCOMPARE(Prefs::name(LibrarySort::duration), QStringLiteral("duration"));
        QCOMPARE(Prefs::sortFromName(u"title"), std::optional<LibrarySort>(LibrarySort::title));
        QCOMPARE(Prefs::viewFromName(u"tiles"), std::nullopt);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
