/*
 * Checks that a Video built from a link and an empty VideoInit takes its canonical key, source and
 * aspect ratio from the link alone.
 */
#include "data/Video.h"

#include <QTest>

// Lets Source serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Source)

// A new video takes its key, source and default shape from its link.
class TestVideoLinkDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Source>("source");
        QTest::addColumn<double>("aspectRatio");
        // A short-form link gets 9:16 (0.5625), and the query after the id is dropped from the
        // key. A plain youtu.be video keeps 16:9.
        QTest::addRow("youtube short") << "https://youtube.com/shorts/aqz-KE-bpKQ?si=x"
                                       << "youtube:aqz-KE-bpKQ" << Source::youtube << 0.5625;
        QTest::addRow("youtube video") << "https://youtu.be/dQw4w9WgXcQ"
                                       << "youtube:dQw4w9WgXcQ" << Source::youtube << 1.7777777777777777;
        QTest::addRow("vk clip") << "https://vk.com/clip-1_2"
                                 << "vk:-1_2" << Source::vk << 0.5625;
        QTest::addRow("tiktok short link") << "https://vm.tiktok.com/ZMabc/"
                                           << "tiktok:vm.tiktok.com/ZMabc" << Source::tiktok << 0.5625;
        // For tiktok and pinterest short links the key keeps host and path; pinterest defaults to
        // 2:3.
        QTest::addRow("pinterest pin") << "https://pin.it/1AbC"
                                       << "pinterest:pin.it/1AbC" << Source::pinterest << 0.6666666666666666;
        // The web key drops the scheme, www, trailing slash and query.
        QTest::addRow("web page") << "http://www.example.com/a/?utm_source=x"
                                  << "web:example.com/a" << Source::web << 1.7777777777777777;
    }
    void defaults()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(Source, source);
        QFETCH(double, aspectRatio);
        const Video video(url, std::nullopt, {});
        QCOMPARE(video.canonicalKey, key);
        QCOMPARE(video.source, source);
        QCOMPARE(video.aspectRatio, aspectRatio);
    }
};

QTEST_GUILESS_MAIN(TestVideoLinkDefaults)
#include "tst_videolinkdefaults.moc"
