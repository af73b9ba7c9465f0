/*
 * Tests L10n, a static localisation layer. resolve picks the current language from an optional
 * stored setting and a system locale name. language, isSlavic, ::tr, trf, translate and monthNames
 * then read that one process-wide language. Since every slot changes that shared state, cleanup
 * puts it back to Russian after each test function. Each data-driven slot pairs a _data table with
 * a body that fetches its columns by name, so the column names and types must match the QFETCH
 * lines. The notifier test checks that LanguageNotifier fires only when the resolved language
 * actually changes.
 */
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

#include <QSignalSpy>
#include <QTest>

class TestL10n : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so the language one function resolves never leaks into the
    // next; this matters because L10n keeps the language globally.
    void cleanup() { L10n::resolve(QStringLiteral("ru")); }

    void resolve_data()
    {
        QTest::addColumn<QString>("setting"); // empty: none stored
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        // The rows cover three paths. A stored value of exactly "uk", "en" or "ru" wins over the
        // system. Any other stored value falls through to the system locale, including "EN", since
        // the stored value is matched case-sensitively. The system's language part then maps uk
        // and en to themselves, and ru, be and kk to Russian.
        QTest::addRow("stored uk wins over the system") << "uk"
                                                        << "de_DE"
                                                        << "uk";
        QTest::addRow("stored en wins over Russian") << "en"
                                                     << "ru_RU"
                                                     << "en";
        QTest::addRow("stored ru") << "ru"
                                   << "en_US"
                                   << "ru";
        QTest::addRow("unknown stored value follows the system") << "de"
                                                                 << "uk_UA"
                                                                 << "uk";
        QTest::addRow("stored value is case-sensitive") << "EN"
                                                        << "ru_RU"
                                                        << "ru";
        QTest::addRow("Russian system") << ""
                                        << "ru_RU"
                                        << "ru";
        QTest::addRow("Ukrainian system") << ""
                                          << "uk_UA"
                                          << "uk";
        QTest::addRow("English system") << ""
                                        << "en_GB"
                                        << "en";
        QTest::addRow("Belarusian gives Russian") << ""
                                                  << "be_BY"
                                                  << "ru";
        QTest::addRow("Kazakh gives Russian") << ""
                                              << "kk_KZ"
                                              << "ru";
        QTest::addRow("German gives English") << ""
                                              << "de_DE"
                                              << "en";
        // A "-" separator, a "_" separator and a ".UTF-8" suffix are all cut off before the
        // language is compared. Unlike the stored value, the system name is matched regardless of
        // case, since "UK" gives uk.
        QTest::addRow("tag with a dash") << ""
                                         << "uk-UA"
                                         << "uk";
        QTest::addRow("POSIX name with encoding") << ""
                                                  << "ru_RU.UTF-8"
                                                  << "ru";
        QTest::addRow("language only") << ""
                                       << "kk"
                                       << "ru";
        QTest::addRow("upper-case language") << ""
                                             << "UK"
                                             << "uk";
        // "C", an empty name and any unlisted language all land on English. "iw_IL" would
        // normalise to "he", which is not one of the three languages, so it gives English too.
        QTest::addRow("C locale") << ""
                                  << "C"
                                  << "en";
        QTest::addRow("nothing at all") << ""
                                        << ""
                                        << "en";
        QTest::addRow("deprecated Hebrew code") << ""
                                                << "iw_IL"
                                                << "en";
    }

    void resolve()
    {
        QFETCH(QString, setting);
        QFETCH(QString, system);
        QFETCH(QString, language);
        // An empty column stands for no stored setting, so it is passed as std::nullopt and not as
        // an empty string.
        L10n::resolve(setting.isEmpty() ? std::nullopt : std::optional<QString>(setting), system);
        QCOMPARE(L10n::language(), language);
        // isSlavic is expected to be true for both ru and uk, and false only for en.
        QCOMPARE(L10n::isSlavic(), language != u"en");
    }

    void languageCode_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        // The first five rows turn deprecated ISO 639 codes into their current ones: iw to he, in
        // to id, ji to yi, jw to jv, mo to ro. The language part is taken before "_" or "-" and
        // may stand alone. Current codes, including three-letter ones, pass through unchanged.
        QTest::addRow("iw") << "iw_IL"
                            << "he";
        QTest::addRow("in") << "in_ID"
                            << "id";
        QTest::addRow("ji") << "ji"
                            << "yi";
        QTest::addRow("jw") << "jw_ID"
                            << "jv";
        QTest::addRow("mo") << "mo-MD"
                            << "ro";
        QTest::addRow("current code unchanged") << "he_IL"
                                                << "he";
        QTest::addRow("three letters") << "fil_PH"
                                       << "fil";
    }

    void languageCode()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QCOMPARE(L10n::languageCode(locale), code);
    }

    // Texts already shown are produced again only when the language really changes.
    void notifierTellsOnlyAnotherLanguage()
    {
        // Russian is resolved before the spy exists, so reaching Russian from whatever state came
        // before is not counted.
        L10n::resolve(QStringLiteral("ru"));
        // Re-resolving ru, and resolving be_BY (which also maps to Russian), must both stay
        // silent. Only the ru→en and en→uk transitions emit. de_DE resolves to en while en is
        // current, so it emits nothing.
        QSignalSpy spy(L10n::notifier(), &LanguageNotifier::languageChanged);
        L10n::resolve(QStringLiteral("ru"));
        L10n::resolve(std::nullopt, QStringLiteral("be_BY"));
        QCOMPARE(spy.count(), 0);
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(spy.count(), 1);
        L10n::resolve(std::nullopt, QStringLiteral("de_DE"));
        QCOMPARE(spy.count(), 1);
        L10n::resolve(QStringLiteral("uk"));
        QCOMPARE(spy.count(), 2);
    }

    void resolveFromSystemLocale()
    {
        // Without a stored setting the system's own locale decides; whatever it is, the result is
        // one of the three languages.
        L10n::resolve(std::nullopt);
        // The host locale varies from machine to machine, so membership in the supported set is
        // the only thing that can be checked.
        QVERIFY(L10n::isSupported(L10n::language()));
    }

    void translate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Lookups are keyed by the Russian source text. Under ru the text comes back as it is.
        // Under en or uk with no entry, it also stays Russian and does not become empty.
        QTest::addRow("ru unchanged") << "ru"
                                      << "Ссылка скопирована"
                                      << "Ссылка скопирована";
        QTest::addRow("en") << "en"
                            << "Ссылка скопирована"
                            << "Link copied";
        QTest::addRow("uk") << "uk"
                            << "Ссылка скопирована"
                            << "Посилання скопійовано";
        QTest::addRow("en category") << "en"
                                     << "ИИ и нейросети"
                                     << "AI";
        QTest::addRow("uk source name") << "uk"
                                        << "VK Видео"
                                        << "VK Відео";
        QTest::addRow("en without entry stays Russian") << "en"
                                                        << "Нет такого текста"
                                                        << "Нет такого текста";
        QTest::addRow("uk without entry stays Russian") << "uk"
                                                        << "Нет такого текста"
                                                        << "Нет такого текста";
    }

    void translate()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        L10n::resolve(language);
        // The global ::tr uses the language set by the resolve just above, while translate takes
        // it as an argument; both must give the same result.
        QCOMPARE(::tr(text), expected);
        QCOMPARE(L10n::translate(text, language), expected);
    }

    void trfReplacesEveryOccurrenceInOrder()
    {
        L10n::resolve(QStringLiteral("en"));
        // The Russian template is translated first and the placeholders are filled afterwards, so
        // the English entry's "{n}" receives "3".
        QCOMPARE(trf(QStringLiteral("Удалено: {n}"), {{QStringLiteral("n"), QStringLiteral("3")}}),
            QStringLiteral("Deleted: 3"));
        QCOMPARE(trf(QStringLiteral("{i} из {n}"),
                     {{QStringLiteral("i"), QStringLiteral("2")}, {QStringLiteral("n"), QStringLiteral("7")}}),
            QStringLiteral("2 of 7"));
        // Every occurrence, not only the first; a placeholder without a value stays.
        QCOMPARE(trf(QStringLiteral("{a}-{a} {b}"), {{QStringLiteral("a"), QStringLiteral("x")}}),
            QStringLiteral("x-x {b}"));
        // Values replace in the given order, so an earlier value may hold a later placeholder.
        QCOMPARE(trf(QStringLiteral("{a}"),
                     {{QStringLiteral("a"), QStringLiteral("{b}")}, {QStringLiteral("b"), QStringLiteral("y")}}),
            QStringLiteral("y"));
        // Under uk the translated text, not the source, carries the placeholder and the guillemets
        // around it.
        L10n::resolve(QStringLiteral("uk"));
        QCOMPARE(trf(QStringLiteral("Отправлено на «{name}»"), {{QStringLiteral("name"), QStringLiteral("Mac")}}),
            QStringLiteral("Надіслано на «Mac»"));
    }

    void monthNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("march");
        QTest::addColumn<QString>("december");
        // Russian and Ukrainian rows expect genitive forms ("марта", "березня"), English rows the
        // plain names, and an unknown language falls back to English.
        QTest::addRow("ru") << "ru"
                            << "марта"
                            << "декабря";
        QTest::addRow("uk") << "uk"
                            << "березня"
                            << "грудня";
        QTest::addRow("en") << "en"
                            << "March"
                            << "December";
        QTest::addRow("unknown gives English") << "de"
                                               << "March"
                                               << "December";
    }

    void monthNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, march);
        QFETCH(QString, december);
        // Index 2 must be March and index 11 December, so the list runs from January at index 0.
        // The size check guards both indices.
        const QStringList &names = L10n::monthNames(language);
        QCOMPARE(names.size(), 12);
        QCOMPARE(names[2], march);
        QCOMPARE(names[11], december);
    }

    void monthNamesFollowTheCurrentLanguage()
    {
        L10n::resolve(QStringLiteral("uk"));
        // With no argument, monthNames follows the language of the latest resolve.
        QCOMPARE(L10n::monthNames().first(), QStringLiteral("січня"));
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(L10n::monthNames().first(), QStringLiteral("January"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication-based main, so no GUI is needed. The .moc include
// supplies meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
