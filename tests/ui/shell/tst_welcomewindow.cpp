/*
 * Checks that the language saved in settings decides the texts the welcome page shows. For each
 * row, a fresh INI file holding that language is written and Prefs loads it. Welcome.qml is then
 * created in a new engine, and the text of every QQuickText under the page is gathered; each
 * expected string must be among them.
 */
#include "core/L10n.h"
#include "data/Prefs.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

void qml_register_types_Kavrel();

// The stored language reaches the first page: what start-up loads is what the page shows.
class TestWelcomeLanguage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Walks the item tree depth first, the item itself included, and appends the text of each
    // QQuickText it meets.
    static void collectTexts(QQuickItem *item, QStringList &texts)
    {
        if (item->inherits("QQuickText"))
            texts.append(item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            collectTexts(child, texts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qml_register_types_Kavrel();
    }

    // Puts the language back to ru after each row, so one row's choice does not carry into the
    // next.
    void cleanup() { L10n::resolve(QStringLiteral("ru")); }

    void storedLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("ru") << "ru"
                            << QStringList{"Видео, музыка и файлы — по полкам", "Сохраняйте откуда угодно", "Начать"};
        QTest::addRow("en") << "en"
                            << QStringList{"Videos, music and files — neatly shelved", "Save from anywhere",
                                   "Sorts on its own", "Music and timecodes", "Get Started"};
        QTest::addRow("uk") << "uk"
                            << QStringList{"Відео, музика й файли — по поличках", "Зберігайте звідусіль", "Почати"};
    }

    void storedLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        // Each language gets its own file, so no row reads a setting that another row wrote.
        const QString path = m_dir.filePath(stored + QStringLiteral(".ini"));
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to disk before Prefs reads the file.
        QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("language"), stored);

        const std::unique_ptr<Prefs> prefs(Prefs::load(path));
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kavrel/shell/Welcome.qml")));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));

        QStringList texts;
        collectTexts(qobject_cast<QQuickItem *>(page.get()), texts);
        for (const QString &text : shown)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u'\n')));
    }
};

QTEST_MAIN(TestWelcomeLanguage)
#include "tst_welcomewindow.moc"
