#include "core/L10n.h"
#include "data/SmartCollection.h"
#include "support/VideoFieldCases.h"

#include <QSet>
#include <QTest>

using namespace std::chrono_literals;

// The table of smart collections on its own: each rule's declared fields are the ones it reads,
// keys find their collection, and every title has its translations. (That every screen offering
// smart collections follows the table is tests/ui/tst_smartcollectionviews.)
class TestSmartCollections : public QObject
{
    Q_OBJECT

    // Videos that differ in everything a rule might read: marks, age, category, folders. A rule with
    // a threshold these never cross (a length, a count) needs a video here that sits next to it.
    static QList<Video> bases(DateTime now)
    {
        QList<Video> out;
        for (int i = 0; i < 16; ++i) {
            Video video = everyFieldSet();
            video.isFavorite = i & 1;
            video.isWatched = i & 2;
            video.createdAt = (i & 4) ? now - 24h * 20 : now - 1h;
            if (i & 8) {
                video.categoryName.clear();
                video.customCategory.clear();
                video.folderIds.clear();
                video.lastOpenedAt.reset();
            }
            out.append(video);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    // A change told with a flag the rule did not declare never moves a video in or out; each flag it
    // declared moves some video. Fields no change touches once a video is made (when it was added)
    // are the rule's to read freely: time passing is met by lists taking `now` anew.
    void declaredFieldsAreTheOnesTheRuleReads_data()
    {
        QTest::addColumn<int>("collection");
        for (const SmartCollectionInfo &info : SmartCollections::table())
            QTest::addRow("%s", info.key) << int(info.value);
    }

    void declaredFieldsAreTheOnesTheRuleReads()
    {
        QFETCH(int, collection);
        const SmartCollectionInfo &info = SmartCollections::of(SmartCollection(collection));
        const DateTime now = nowUtc();
        VideoFields moved;
        for (const VideoFieldCase &c : videoFieldCases()) {
            if (!c.flag)
                continue;
            for (const Video &base : bases(now)) {
                Video changed = base;
                c.change(changed);
                if (info.matches(base, now) == info.matches(changed, now))
                    continue;
                const QString what = QString::fromLatin1(c.name) + QStringLiteral(" moves videos, undeclared");
                QVERIFY2(info.fields & c.flag, qPrintable(what));
                moved |= c.flag;
            }
        }
        QCOMPARE(moved, info.fields);
    }

    void keysFindTheirCollection()
    {
        QSet<QString> keys;
        for (const SmartCollectionInfo &info : SmartCollections::table()) {
            const QString key = QString::fromLatin1(info.key);
            QVERIFY(!key.isEmpty() && !key.contains(u':'));
            keys.insert(key);
            QCOMPARE(SmartCollections::fromKey(key), std::optional<SmartCollection>(info.value));
            QVERIFY(!QString::fromLatin1(info.icon).isEmpty());
        }
        QCOMPARE(int(keys.size()), SmartCollections::count);
        QVERIFY(!SmartCollections::fromKey(u"folders"));
        QVERIFY(!SmartCollections::fromKey(u""));
    }

    // The titles reach tr through the table, where the translations' own test cannot see them.
    void everyTitleIsTranslated()
    {
        for (const SmartCollectionInfo &info : SmartCollections::table()) {
            const QString label = QString::fromUtf16(info.label);
            const auto row = std::find_if(L10n::table().begin(), L10n::table().end(),
                [&](const L10n::Entry &entry) { return entry.ru == label; });
            QVERIFY2(row != L10n::table().end(), qPrintable(label));
            QVERIFY(!row->en.isEmpty() && !row->uk.isEmpty());
            QCOMPARE(info.title(), label);
        }
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(SmartCollections::of(SmartCollection::unwatched).title(), QStringLiteral("Unwatched"));
        L10n::resolve(QStringLiteral("ru"));
    }
};

QTEST_GUILESS_MAIN(TestSmartCollections)
#include "tst_smartcollections.moc"
