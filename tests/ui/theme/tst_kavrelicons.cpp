#include "app/AppTab.h"
#include "core/CategoryInfo.h"
#include "core/ItemCategory.h"
#include "core/Source.h"
#include "data/SmartCollection.h"
#include "theme/Fonts.h"
#include "theme/KavrelIcons.h"
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

// Every glyph name the program draws has a glyph in the font that draws it. Icon fonts draw names
// through ligatures and draw nothing for a name they lack, so a misspelt name would go unnoticed.
class TestGlyphs : public QObject
{
    Q_OBJECT

    // The glyphs the font's ligature turns the name into.
    static QList<quint32> shape(const QString &name)
    {
        QFont font(KavrelIcons::family(name));
        font.setPixelSize(24);
        QTextLayout layout(KavrelIcons::ligature(name), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> glyphs;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            if (run.rawFont().familyName() != KavrelIcons::family(name))
                return {};
            for (quint32 g : run.glyphIndexes())
                glyphs << g;
        }
        return glyphs;
    }

    // Names the code passes to icons: QML `icon:`/`name:`-style properties with a literal, the
    // ternaries between literals, and the C++ tables of sources, views, filters and categories.
    static QStringList namesInCode()
    {
        QStringList names;
        const QString ui = fixturePath(QStringLiteral("../../src/ui"));
        const QRegularExpression property(
            QStringLiteral(R"((?<![\w.])(?:\w*[iI]con|name|glyph)\s*:\s*([^\n]+))"));
        const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9_]*)")re"));
        QDirIterator files(ui, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &m : property.globalMatch(text)) {
                for (const auto &lit : literal.globalMatch(m.captured(1)))
                    names << lit.captured(1);
            }
        }
        for (int s = 0; s < Sources::count; ++s)
            names << Sources::icon(Source(s));
        for (int t = 0; t < AppTabs::count; ++t)
            names << AppTabs::icon(AppTab(t));
        for (int f = 0; f < SmartCollections::count; ++f) {
            // The "all" filter names a folder symbol, drawn through the symbol lookup.
            const QString icon = QString::fromLatin1(SmartCollections::of(SmartCollection(f)).icon);
            names << (icon.contains(u'.') ? KavrelIcons::symbol(icon) : icon);
        }
        for (int c = 0; c <= int(ItemCategory::other); ++c)
            if (auto info = CategoryInfo::of(ItemCategories::name(ItemCategory(c))))
                names << info->icon();
        for (const QString &symbol : KavrelIcons::symbolNames())
            names << KavrelIcons::symbol(symbol);
        names.removeDuplicates();
        return names;
    }

private Q_SLOTS:
    void initTestCase() { loadKavrelFonts(); }

    void everyTableNameHasAGlyph()
    {
        QStringList missing;
        for (const QString &name : KavrelIcons::glyphNames()) {
            const QList<quint32> glyphs = shape(name);
            if (glyphs.size() != 1 || glyphs.first() == 0)
                missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    void everyNameInTheCodeIsInTheTable()
    {
        const QStringList names = namesInCode();
        // The scan must see the code at all.
        QVERIFY(names.contains(QStringLiteral("tray_full_fill")));
        QVERIFY(names.contains(QStringLiteral("music_note_rounded")));
        QStringList unknown;
        for (const QString &name : names)
            if (!KavrelIcons::known(name))
                unknown << name;
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u", ")));
    }

    void aMisspeltNameDrawsNothingAndIsCaught()
    {
        QVERIFY(!KavrelIcons::known(QStringLiteral("hart_fill")));
        QVERIFY(shape(QStringLiteral("hart_fill")).size() != 1);
    }
};

QTEST_MAIN(TestGlyphs)
#include "tst_kavrelicons.moc"
