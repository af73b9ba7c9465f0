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
#include <memory>

Q_DECLARE_METATYPE(std::function<void(Prefs &)>)

class TestPrefs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    [[nodiscard]] std::unique_ptr<Prefs> open() const { return std::make_unique<Prefs>(m_path); }

    // What another run of the program would find: the store written out, then read by a new object.
    [[nodiscard]] std::unique_ptr<Prefs> restart(std::unique_ptr<Prefs> prefs) const
    {
        prefs.reset();
        return open();
    }

    void writeRaw(const QString &key, const QVariant &value) const
    {
        QSettings raw(m_path, QSettings::IniFormat);
        raw.setValue(key, value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        static int n = 0;
        m_path = m_dir.filePath(QStringLiteral("prefs-%1.ini").arg(++n));
    }

    void cleanup() { L10n::resolve(QStringLiteral("ru")); }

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
        QCOMPARE(prefs->pinnedCategories(), QStringList{QStringLiteral("sound")});
        QVERIFY(prefs->hiddenCategories().isEmpty());
        QVERIFY(prefs->recentSearches().isEmpty());
        QCOMPARE(prefs->handledClipboard(), QString());
        // And what the interface reads.
        QCOMPARE(prefs->property("themeMode").toString(), QStringLiteral("system"));
        QCOMPARE(prefs->property("language").toString(), QString());
        QCOMPARE(prefs->property("view").toString(), QStringLiteral("grid"));
        QCOMPARE(prefs->property("sort").toString(), QStringLiteral("newest"));
    }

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
        prefs->setHiddenCategories({QStringLiteral("food"), QStringLiteral("custom:Свадьбы, гости")});
        prefs->addRecentSearch(QStringLiteral("свет, горы"));
        prefs->setHandledClipboard(QStringLiteral("https://youtu.be/abc"));

        prefs = restart(std::move(prefs));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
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
        QCOMPARE(prefs->hiddenCategoryList(),
            (QStringList{QStringLiteral("food"), QStringLiteral("custom:Свадьбы, гости")}));
        QCOMPARE(prefs->recentSearches(), QStringList{QStringLiteral("свет, горы")});
        QCOMPARE(prefs->handledClipboard(), QStringLiteral("https://youtu.be/abc"));
    }

    void unpinningEverythingIsNotTheDefault()
    {
        auto prefs = open();
        prefs->setPinnedCategories({});
        QCOMPARE(prefs->pinnedCategories(), QStringList());
        prefs = restart(std::move(prefs));
        QCOMPARE(prefs->pinnedCategories(), QStringList());
    }

    void settersNotifyOnce_data()
    {
        using Setter = std::function<void(Prefs &)>;
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<int>("notifications");
        QTest::addRow("onboarded") << Setter([](Prefs &p) { p.setOnboarded(true); }) << 1;
        QTest::addRow("theme") << Setter([](Prefs &p) { p.setThemeMode(ThemeMode::light); }) << 1;
        QTest::addRow("language") << Setter([](Prefs &p) { p.setLanguage(QStringLiteral("uk")); }) << 1;
        QTest::addRow("language none") << Setter([](Prefs &p) { p.setLanguage(std::nullopt); }) << 1;
        QTest::addRow("auto sort") << Setter([](Prefs &p) { p.setAutoSort(false); }) << 1;
        QTest::addRow("nearby") << Setter([](Prefs &p) { p.setNearby(false); }) << 1;
        QTest::addRow("nearby name") << Setter([](Prefs &p) { p.setNearbyName(QStringLiteral("A")); }) << 1;
        QTest::addRow("view") << Setter([](Prefs &p) { p.setView(LibraryView::list); }) << 1;
        QTest::addRow("sort") << Setter([](Prefs &p) { p.setSort(LibrarySort::title); }) << 1;
        QTest::addRow("pinned") << Setter([](Prefs &p) { p.setPinnedCategories({}); }) << 1;
        QTest::addRow("hidden") << Setter([](Prefs &p) { p.setHiddenCategories({QStringLiteral("food")}); }) << 1;
        QTest::addRow("recent") << Setter([](Prefs &p) { p.addRecentSearch(QStringLiteral("a")); }) << 1;
        QTest::addRow("clear recent") << Setter([](Prefs &p) { p.clearRecentSearches(); }) << 1;
        QTest::addRow("same value again") << Setter([](Prefs &p) { p.setOnboarded(false); }) << 1;
        QTest::addRow("from the interface")
            << Setter([](Prefs &p) { p.setProperty("view", QStringLiteral("list")); }) << 1;
        QTest::addRow("clipboard does not rebuild")
            << Setter([](Prefs &p) { p.setHandledClipboard(QStringLiteral("https://x.com/a/status/1")); }) << 0;
        QTest::addRow("blank search does not notify")
            << Setter([](Prefs &p) { p.addRecentSearch(QStringLiteral("  \t ")); }) << 0;
        QTest::addRow("reading the device id does not notify") << Setter([](Prefs &p) { (void)p.nearbyId(); }) << 0;
        QTest::addRow("unknown view name from the interface is ignored")
            << Setter([](Prefs &p) { p.setProperty("view", QStringLiteral("mosaic")); }) << 0;
    }

    void settersNotifyOnce()
    {
        using Setter = std::function<void(Prefs &)>;
        QFETCH(Setter, setter);
        QFETCH(int, notifications);
        const auto prefs = open();
        QSignalSpy spy(prefs.get(), &Prefs::prefsChanged);
        if (QByteArray(QTest::currentDataTag()).startsWith("unknown"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no library view named")));
        setter(*prefs);
        QCOMPARE(spy.count(), notifications);
    }

    void recentSearches()
    {
        const auto prefs = open();
        prefs->addRecentSearch(QStringLiteral("  A  "));
        prefs->addRecentSearch(QStringLiteral("B"));
        prefs->addRecentSearch(QStringLiteral("A"));
        QCOMPARE(prefs->recentSearches(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

        // Case-sensitive: "a" is another search.
        prefs->addRecentSearch(QStringLiteral("a"));
        QCOMPARE(prefs->recentSearches(), (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("B")}));

        prefs->clearRecentSearches();
        for (int i = 1; i <= 9; ++i)
            prefs->addRecentSearch(QString::number(i));
        QCOMPARE(prefs->recentSearches(), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2"}));

        // Repeating one of a full list moves it to the front and keeps all eight.
        prefs->addRecentSearch(QStringLiteral("5"));
        QCOMPARE(prefs->recentSearches(), (QStringList{"5", "9", "8", "7", "6", "4", "3", "2"}));

        prefs->addRecentSearch(QStringLiteral("   "));
        QCOMPARE(prefs->recentSearches().size(), 8);

        prefs->clearRecentSearches();
        QVERIFY(prefs->recentSearches().isEmpty());
        QVERIFY(!QSettings(m_path, QSettings::IniFormat).contains(QStringLiteral("search.recent")));
    }

    void nearbyIdIsMadeOnceAndKept()
    {
        auto prefs = open();
        const QString id = prefs->nearbyId();
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
                .match(id)
                .hasMatch());
        QCOMPARE(prefs->nearbyId(), id);
        prefs = restart(std::move(prefs));
        QCOMPARE(prefs->nearbyId(), id);
        QCOMPARE(prefs->property("nearbyId").toString(), id);

        // Another installation gets another id.
        const auto other = std::make_unique<Prefs>(m_dir.filePath(QStringLiteral("elsewhere.ini")));
        QVERIFY(other->nearbyId() != id);
    }

    void nearbyNameIsTrimmed()
    {
        const auto prefs = open();
        prefs->setNearbyName(QStringLiteral("  Studio PC \n"));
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
        prefs->setLanguage(QStringLiteral("uk"));
        // Resolved before the interface rebuilds.
        QCOMPARE(L10n::language(), QStringLiteral("uk"));
        QCOMPARE(::tr(QStringLiteral("Начать")), QStringLiteral("Почати"));

        prefs->setProperty("language", QStringLiteral("system"));
        QCOMPARE(prefs->language(), std::nullopt);
        QVERIFY(!QSettings(m_path, QSettings::IniFormat).contains(QStringLiteral("language")));

        prefs->setProperty("language", QStringLiteral("en"));
        QCOMPARE(L10n::language(), QStringLiteral("en"));
        prefs->setLanguage(QString());
        QCOMPARE(prefs->language(), std::nullopt);
    }

    void loadResolvesTheStoredLanguage()
    {
        writeRaw(QStringLiteral("language"), QStringLiteral("uk"));
        L10n::resolve(QStringLiteral("ru"));
        const std::unique_ptr<Prefs> prefs(Prefs::load(m_path));
        QCOMPARE(L10n::language(), QStringLiteral("uk"));
        QCOMPARE(prefs->language(), std::optional<QString>(QStringLiteral("uk")));
    }

    void unknownStoredNamesReadAsDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("read");
        QTest::addRow("theme") << "theme"
                               << "sepia"
                               << "themeMode"
                               << "system";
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
        writeRaw(key, stored);
        const auto prefs = open();
        QCOMPARE(prefs->property(property.toLatin1()).toString(), read);
    }

    void enumerationNames()
    {
        QCOMPARE(Prefs::name(ThemeMode::dark), QStringLiteral("dark"));
        QCOMPARE(Prefs::name(LibraryView::list), QStringLiteral("list"));
        QCOMPARE(Prefs::name(LibrarySort::duration), QStringLiteral("duration"));
        QCOMPARE(Prefs::sortFromName(u"title"), std::optional<LibrarySort>(LibrarySort::title));
        QCOMPARE(Prefs::viewFromName(u"tiles"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
