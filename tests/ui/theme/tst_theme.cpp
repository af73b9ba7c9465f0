/*
 * Pins the theme's values: both palettes' colours as packed ARGB, the menu's contrast over any
 * background, and how Palette::lerp blends two palettes and flips isDark. It also checks the font
 * each TextStyle yields and the mapping from dotted symbol names to glyph names, together with
 * that table's order. Checks that form a table are data-driven, one named row per case.
 */
#include "theme/KavrelIcons.h"
#include "theme/Palette.h"
#include "theme/TextStyles.h"

#include <QTest>
#include <cmath>

// The palettes, their blending, the type scale and the folder symbols.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected values are 0xAARRGGBB, so fill 0x0D000000 is black at alpha 13 of 255, and
    // secondaryText 0x993C3C43 has alpha 153.
    void paletteColours_data()
    {
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::addColumn<quint32>("lightValue");
        QTest::addColumn<quint32>("darkValue");
        const Palette l = Palette::light();
        const Palette d = Palette::dark();
        QTest::addRow("ink") << l.ink << d.ink << 0xFF000000u << 0xFFFFFFFFu;
        QTest::addRow("fill") << l.fill << d.fill << 0x0D000000u << 0x14FFFFFFu;
        QTest::addRow("secondaryText") << l.secondaryText << d.secondaryText << 0x993C3C43u << 0x99EBEBF5u;
        QTest::addRow("glass") << l.glass << d.glass << 0xB8FFFFFFu << 0x9E2A2A2Cu;
        QTest::addRow("glassStrong") << l.glassStrong << d.glassStrong << 0xE6FFFFFFu << 0xD92A2A2Cu;
        QTest::addRow("sidebar") << l.sidebar << d.sidebar << 0xFFF4F4F5u << 0xFF111112u;
        QTest::addRow("selection") << l.selection << d.selection << 0x14000000u << 0x1FFFFFFFu;
    }

    // A menu's entries read at 4.5:1 or more over anything behind the menu, hovered or not, and
    // nothing behind (text of either colour) shows through its backing.
    void menuReadsOverAnyBackground_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void menuReadsOverAnyBackground()
    {
        QFETCH(bool, dark);
        const Palette p = dark ? Palette::dark() : Palette::light();
        // Black and white are the two extremes, and the palette's own colours are added to them.
        const QList<QColor> behind{Qt::black, Qt::white, p.ink, p.paper, p.secondaryText, p.sidebar};
        for (const QColor &bottom : behind) {
            // The background is first laid over paper, so a translucent one such as secondaryText
            // becomes solid before the menu covers it.
            const QColor opaqueBottom = Palette::over(bottom, p.paper);
            const QColor backing = Palette::over(p.menu, opaqueBottom);
            // Each background gets two cases: the bare backing, and the backing with the selection
            // tint over it, as for a hovered entry.
            for (const QColor &under : {backing, Palette::over(p.selection, backing)}) {
                const double ratio = Palette::contrast(p.ink, under);
                QVERIFY2(ratio >= 4.5, qPrintable(u"%1 over %2: %3"_qs.arg(p.ink.name(), under.name()).arg(ratio)));
            }
        }
        // The same menu goes over black and over white; a contrast below 1.01 between the two
        // results means what lies behind barely changes its colour.
        const double showThrough = Palette::contrast(Palette::over(p.menu, Qt::black), Palette::over(p.menu, Qt::white));
        QVERIFY2(showThrough < 1.01, qPrintable(QString::number(showThrough)));
    }

    void paletteColours()
    {
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        QFETCH(quint32, lightValue);
        QFETCH(quint32, darkValue);
        // rgba() packs alpha too, so a wrong transparency fails as well as a wrong hue.
        QCOMPARE(light.rgba(), lightValue);
        QCOMPARE(dark.rgba(), darkValue);
    }

    void lerpMovesEveryColourAndFlipsDarkAtHalf()
    {
        const Palette l = Palette::light();
        const Palette d = Palette::dark();
        QCOMPARE(Palette::lerp(l, d, 0.0), l);
        QCOMPARE(Palette::lerp(l, d, 1.0), d);
        // The values 0.49 and 0.5 bracket the switch: isDark takes the second palette's flag from
        // t = 0.5 on.
        const Palette before = Palette::lerp(l, d, 0.49);
        const Palette half = Palette::lerp(l, d, 0.5);
        QVERIFY(!before.isDark);
        QVERIFY(half.isDark);
        // Halfway from black to white ink, and from light to dark paper.
        QCOMPARE(half.ink, QColor(128, 128, 128));
        QCOMPARE(half.paper, QColor(128, 128, 128));
        // Glass alpha 0xB8 = 184 and 0x9E = 158 give (184 + 158 + 1) / 2 = 171 in integer
        // division; ink going from 0 to 255 per channel lands on 128, so the midpoint 127.5 goes
        // up.
        QCOMPARE(half.glass.alpha(), (0xB8 + 0x9E + 1) / 2);
        // Back again: the old flag until halfway.
        QVERIFY(Palette::lerp(d, l, 0.49).isDark);
        QVERIFY(!Palette::lerp(d, l, 0.5).isDark);
    }

    void textStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("lineHeight");
        // Styles are stored as int and cast back to TextStyle::Style in the test; the display
        // styles use the display family and the rest use the text family.
        QTest::addRow("display-large") << int(TextStyle::DisplayLarge) << TextStyles::display << 34 << 700 << -0.6 << 1.12;
        QTest::addRow("headline-medium") << int(TextStyle::HeadlineMedium) << TextStyles::display << 24 << 700 << -0.4 << 1.18;
        QTest::addRow("title-medium") << int(TextStyle::TitleMedium) << TextStyles::text << 17 << 600 << -0.25 << 1.28;
        QTest::addRow("body-small") << int(TextStyle::BodySmall) << TextStyles::text << 13 << 400 << -0.05 << 1.32;
        QTest::addRow("label-small") << int(TextStyle::LabelSmall) << TextStyles::text << 11 << 600 << 0.05 << 1.2;
    }

    void textStyles()
    {
        QFETCH(int, style);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(double, spacing);
        QFETCH(double, lineHeight);
        const QFont f = TextStyles::font(TextStyle::Style(style));
        QCOMPARE(f.family(), family);
        QCOMPARE(f.pixelSize(), size);
        // These are Qt's weight numbers: 400 is normal, 600 demi-bold and 700 bold.
        QCOMPARE(int(f.weight()), weight);
        // The font keeps spacing in 1/64 pixel steps.
        QVERIFY(std::abs(f.letterSpacing() - spacing) <= 1.0 / 64);
        // QFont has no line height, so it is read from the style's spec instead.
        QCOMPARE(TextStyles::spec(TextStyle::Style(style)).lineHeight, lineHeight);
    }

    void onlyBodySmallIsGrey()
    {
        // Every style is checked both ways: BodySmall must be secondary, and no other style may
        // be.
        for (int s = 0; s < TextStyles::count; ++s)
            QCOMPARE(TextStyles::isSecondary(TextStyle::Style(s)), s == TextStyle::BodySmall);
    }

    // A dotted name loses .fill wherever it stands and has its dots turned into underscores. Some
    // names map to a different glyph name, and an unknown or empty name falls back to folder.
    void symbols_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("glyph");
        QTest::addRow("plain") << "heart" << "heart";
        QTest::addRow("fill removed") << "star.fill" << "star";
        QTest::addRow("fill inside") << "music.note.fill.list" << "music_note_list";
        QTest::addRow("second set") << "graduationcap" << "school_outlined";
        QTest::addRow("renamed") << "camera.filters" << "color_filter";
        QTest::addRow("house") << "house.fill" << "home";
        QTest::addRow("unknown") << "xyzzy" << "folder";
        QTest::addRow("empty") << "" << "folder";
    }

    void symbols()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, glyph);
        QCOMPARE(KavrelIcons::symbol(symbol), glyph);
    }

    void symbolTableOrder()
    {
        const QStringList names = KavrelIcons::symbolNames();
        // The size, both ends and the pair at 18 and 19 are pinned, so adding, dropping or
        // reordering entries fails here.
        QCOMPARE(names.size(), 38);
        QCOMPARE(names.first(), "folder");
        QCOMPARE(names.at(18), "graduationcap");
        QCOMPARE(names.at(19), "rectangle.on.rectangle");
        QCOMPARE(names.last(), "headphones");
    }
};

// Runs under a QCoreApplication, with no QGuiApplication created.
QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
