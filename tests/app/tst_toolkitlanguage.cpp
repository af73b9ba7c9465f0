/*
 * Checks that a ToolkitLanguage object makes Qt's own texts and the default QLocale follow the
 * language chosen through L10n::resolve, both when it is created and on later switches, and that
 * its translation goes away with it. The probe is the "Cancel" text in the QPlatformTheme context,
 * which Qt's own translation files supply, so the first test is skipped where those files are
 * absent.
 */
#include "app/ToolkitLanguage.h"
#include "core/L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTest>

// The toolkit's own texts and formats follow the interface's language, whatever the system's is.
class TestToolkitLanguage : public QObject
{
    Q_OBJECT

    static QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

private Q_SLOTS:
    // Each row gives the language passed to L10n::resolve, the QLocale language expected
    // afterwards and the Cancel text expected; the English row expects the untranslated source
    // text.
    void followsTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QLocale::Language>("locale");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("ru") << u"ru"_qs << QLocale::Russian << u"Отмена"_qs;
        QTest::newRow("uk") << u"uk"_qs << QLocale::Ukrainian << u"Скасувати"_qs;
        QTest::newRow("en") << u"en"_qs << QLocale::English << u"Cancel"_qs;
    }

    void followsTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QLocale::Language, locale);
        QFETCH(QString, cancel);
        const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Only the Russian file is looked for, as the sign that the toolkit's translations are
        // installed at all.
        if (!QFileInfo::exists(path + u"/qtbase_ru.qm"_qs))
            QSKIP("the toolkit's translations are not installed (qt6-translations-l10n)");

        // The process starts in another language, and the interface switches while it runs.
        L10n::resolve(u"en"_qs, u"de_DE"_qs);
        ToolkitLanguage toolkit;
        // The expected QLocale follows the first argument, not the "de_DE" passed beside it.
        L10n::resolve(language, u"de_DE"_qs);
        QCOMPARE(QLocale().language(), locale);
        QCOMPARE(TestToolkitLanguage::cancel(), cancel);
    }

    // Switching to English while the object lives must remove the Ukrainian translation, and the
    // Russian one taken up just before the scope ends must leave with the object.
    void switchingBackRemovesTheTranslation()
    {
        L10n::resolve(u"uk"_qs, u"C"_qs);
        {
            ToolkitLanguage toolkit;
            L10n::resolve(u"en"_qs, u"C"_qs);
            QCOMPARE(TestToolkitLanguage::cancel(), u"Cancel"_qs);
            L10n::resolve(u"ru"_qs, u"C"_qs);
        }
        // Gone with its owner.
        QCOMPARE(TestToolkitLanguage::cancel(), u"Cancel"_qs);
    }

    // Translation and locale are separate here: a directory without translation files leaves the
    // text in English while QLocale still turns Russian.
    void aMissingTranslationLeavesTheToolkitInEnglish()
    {
        L10n::resolve(u"ru"_qs, u"C"_qs);
        ToolkitLanguage toolkit;
        toolkit.setTranslationsPath(QDir::tempPath() + u"/kavrel-no-translations-here"_qs);
        QCOMPARE(TestToolkitLanguage::cancel(), u"Cancel"_qs);
        QCOMPARE(QLocale().language(), QLocale::Russian);
    }
};

QTEST_GUILESS_MAIN(TestToolkitLanguage)
#include "tst_toolkitlanguage.moc"
