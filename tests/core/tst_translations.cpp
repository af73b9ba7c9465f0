/*
 * Checks the translation table against the code that uses it. literalCalls, with literalAt, scans
 * source text for tr and trf calls whose first argument is made only of string literals, and
 * returns each text with its line. scanner pins this behaviour on sample snippets. The other tests
 * walk the src and tools trees under sourceRoot, look up each scanned text in L10n::table, compare
 * placeholder names across languages, and match the shipped TSV resource line for line against the
 * table.
 */
#include "core/L10n.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Every text the code hands to tr/trf as written must have an English and a Ukrainian entry, and
// every entry must keep the placeholders of its key; otherwise part of the interface silently stays
// Russian or shows a raw "{n}".

namespace {

// One found call: the 1-based line where the call name starts, and the joined literal text.
struct Call
{
    int line;
    QString text;
};

// at may equal source.size(), which gives an empty view. A larger value would break the
// precondition of sliced.
bool startsWithAt(const QString &source, qsizetype at, QStringView what)
{
    return QStringView(source).sliced(at).startsWith(what);
}

// Newlines count as space, so a call can continue across lines.
void skipSpace(const QString &source, qsizetype &i)
{
    while (i < source.size() && source[i].isSpace())
        ++i;
}

// One string literal at i (with an optional u/u8/L prefix and _s/_qs suffix); its text, or none.
std::optional<QString> literalAt(const QString &source, qsizetype &i, bool qml)
{
    // Works on a copy j and sets i only after a whole literal is read, so a failed attempt leaves
    // i unchanged.
    qsizetype j = i;
    if (!qml) {
        // u8 is tested before u. Otherwise u would match and leave '8' where the quote is
        // expected.
        if (startsWithAt(source, j, u"u8"))
            j += 2;
        else if (startsWithAt(source, j, u"u") || startsWithAt(source, j, u"L"))
            j += 1;
    }
    if (j >= source.size())
        return std::nullopt;
    const QChar quote = source[j];
    if (quote != u'"' && !(qml && quote == u'\''))
        return std::nullopt;
    QString text;
    // Meeting a raw newline before the closing quote rejects the literal, since a literal cannot
    // span lines.
    for (++j; j < source.size() && source[j] != quote; ++j) {
        if (source[j] == u'\n')
            return std::nullopt;
        if (source[j] != u'\\') {
            text += source[j];
            continue;
        }
        if (++j >= source.size())
            return std::nullopt;
        const QChar escaped = source[j];
        if (escaped == u'n')
            text += u'\n';
        else if (escaped == u't')
            text += u'\t';
        else if (escaped == u'u' && j + 4 < source.size()) {
            text += QChar(source.mid(j + 1, 4).toUShort(nullptr, 16));
            j += 4;
        } else
            text += escaped;
    }
    // The text ended without a closing quote.
    if (j >= source.size())
        return std::nullopt;
    ++j;
    if (!qml) {
        if (startsWithAt(source, j, u"_qs"))
            j += 3;
        else if (startsWithAt(source, j, u"_s"))
            j += 2;
    }
    // On success, i points just past the closing quote and any _qs or _s suffix.
    i = j;
    return text;
}

// The calls to tr/trf (also L10n.tr/L10n.trf in QML) whose first argument is a literal or a
// concatenation of literals; calls with any other argument are not this check's business.
QList<Call> literalCalls(const QString &source, bool qml)
{
    // \b rejects names such as ptr or m_tr, because '_' and letters are word characters. trf?
    // covers tr and trf, and qsTr does not match because of its capital T.
    static const QRegularExpression call(QStringLiteral("\\btrf?\\s*\\("));
    static const QStringList wrappers = {QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"),
        QStringLiteral("QString::fromUtf8"), QStringLiteral("QString")};
    QList<Call> calls;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        // Scanning starts right after the opening parenthesis.
        qsizetype i = match.capturedEnd();
        skipSpace(source, i);
        bool wrapped = false;
        // Only the first wrapper name that matches is tried. QStringLiteral and QString::fromUtf8
        // are listed before QString, which is a prefix of both. A name not followed by '(' leaves
        // i unchanged.
        for (const QString &wrapper : wrappers) {
            qsizetype j = i + wrapper.size();
            if (!startsWithAt(source, i, wrapper))
                continue;
            skipSpace(source, j);
            if (j < source.size() && source[j] == u'(') {
                i = j + 1;
                wrapped = true;
            }
            break;
        }
        QString text;
        bool any = false;
        // Adjacent C++ literals are joined, as the compiler would join them. In QML, a '+' is
        // allowed between literals but not before the first. Example: "a" + "b" gives ab, while
        // "c" + name stops after c and is then rejected, because '+' is neither ')' nor ','.
        for (;;) {
            qsizetype j = i;
            skipSpace(source, j);
            if (any && qml && j < source.size() && source[j] == u'+') {
                ++j;
                skipSpace(source, j);
            }
            const auto piece = literalAt(source, j, qml);
            if (!piece)
                break;
            text += *piece;
            any = true;
            i = j;
        }
        if (!any)
            continue;
        skipSpace(source, i);
        if (wrapped) {
            if (i >= source.size() || source[i] != u')')
                continue;
            ++i;
            skipSpace(source, i);
        }
        if (i >= source.size() || (source[i] != u')' && source[i] != u','))
            continue;
        // The line is the number of newlines before the match start, plus one.
        calls.append({int(QStringView(source).first(match.capturedStart()).count(u'\n')) + 1, text});
    }
    return calls;
}

// Returns the distinct placeholder names, sorted, so order and repeats do not matter. "{n} of {m},
// {n}" gives [m, n]. "{1}" is not a placeholder, since a name must start with a letter or
// underscore.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QSet<QString> names;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

// (Not from __FILE__: the compiler may name the file relative to the build folder, which says
// nothing once the test runs from another folder.)
QString sourceRoot()
{
    // absolutePath removes the '..' parts, so the root prints cleanly and can be used for relative
    // paths in messages.
    return QDir(fixturePath(QStringLiteral("../.."))).absolutePath();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows pin the scanner's edges: wrappers, prefixes and suffixes, adjacent literals, escapes,
    // and texts that must yield nothing.
    void scanner_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("qml");
        QTest::addColumn<QStringList>("found");
        QTest::addRow("QStringLiteral") << "return tr(QStringLiteral(\"Все\"));" << false << QStringList{"Все"};
        QTest::addRow("qualified trf") << "::trf(QStringLiteral(\"Удалено: {n}\"), {{\"n\", n}})" << false
                                       << QStringList{"Удалено: {n}"};
        QTest::addRow("plain and u literals")
            << "tr(\"a\"); tr(u\"b\"_s); trf ( u\"c\" , x)" << false << QStringList{"a", "b", "c"};
        QTest::addRow("adjacent literals")
            << "tr(QStringLiteral(\"one \"\n    \"two\"))" << false << QStringList{"one two"};
        QTest::addRow("escapes") << "tr(\"say \\\"hi\\\"\\n\")" << false << QStringList{"say \"hi\"\n"};
        // A literal joined to anything else is not counted, and qsTr is a different name.
        QTest::addRow("not literals") << "tr(text); tr(QStringLiteral(\"x\") + y); tr(units[i]); qsTr(\"q\")" << false
                                      << QStringList{};
        QTest::addRow("declarations") << "QString tr(const QString &text);" << false << QStringList{};
        QTest::addRow("other names") << "ptr(\"a\"); m_tr(\"b\"); trim(\"c\")" << false << QStringList{};
        QTest::addRow("qml") << "text: L10n.tr(\"Начать\"); L10n.trf('Файлов: {n}', { n: 2 })" << true
                             << QStringList{"Начать", "Файлов: {n}"};
        QTest::addRow("qml concatenation")
            << "L10n.tr(\"a\" + \"b\"); L10n.tr(\"c\" + name); L10n.tr(model.title)" << true << QStringList{"ab"};
    }

    void scanner()
    {
        QFETCH(QString, source);
        QFETCH(bool, qml);
        QFETCH(QStringList, found);
        QStringList texts;
        for (const Call &call : literalCalls(source, qml))
            texts.append(call.text);
        QCOMPARE(texts, found);
    }

    void everyLiteralHasBothTranslations()
    {
        // A key counts as covered only when both its English and its Ukrainian cells are
        // non-empty.
        QSet<QString> keys;
        for (const L10n::Entry &entry : L10n::table())
            if (!entry.en.isEmpty() && !entry.uk.isEmpty())
                keys.insert(entry.ru);

        QStringList missing;
        int calls = 0;
        bool sawKnownCall = false;
        for (const char *folder : {"src", "tools"}) {
            QDirIterator it(QDir(sourceRoot()).filePath(QString::fromLatin1(folder)),
                {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                const QString source = QString::fromUtf8(file.readAll());
                // A file is scanned in QML mode only when its path ends in .qml.
                for (const Call &call : literalCalls(source, path.endsWith(u".qml"))) {
                    ++calls;
                    sawKnownCall = sawKnownCall || call.text == u"Видео из {app}";
                    // Each miss is reported as a relative path, line and text, so it can be
                    // located directly.
                    if (!keys.contains(call.text))
                        missing.append(QStringLiteral("%1:%2: %3")
                                           .arg(QDir(sourceRoot()).relativeFilePath(path))
                                           .arg(call.line)
                                           .arg(call.text));
                }
            }
        }
        // A scan that finds nothing proves nothing: it must at least see a call known to exist.
        QVERIFY2(sawKnownCall, qPrintable(QStringLiteral("scanned %1 calls under %2").arg(calls).arg(sourceRoot())));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("texts without translations:\n") + missing.join(u'\n')));
    }

    void entriesKeepTheirPlaceholders()
    {
        QStringList wrong;
        for (const L10n::Entry &entry : L10n::table()) {
            const QStringList names = placeholders(entry.ru);
            // Sorted sets are compared, so a translation may reorder or repeat placeholders but
            // may not drop, rename or add one.
            if (placeholders(entry.en) != names)
                wrong.append(QStringLiteral("en: %1 -> %2").arg(entry.ru, entry.en));
            if (placeholders(entry.uk) != names)
                wrong.append(QStringLiteral("uk: %1 -> %2").arg(entry.ru, entry.uk));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void tableIsCompleteAndWellFormed()
    {
        // The file as shipped: every data line becomes one entry, so nothing is silently dropped.
        QFile file(QStringLiteral(":/kavrel/translations.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Empty and '#' lines are dropped first. The first remaining line must be the
        // tab-separated ru, en, uk header, which is then removed.
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeIf([](const QString &line) { return line.isEmpty() || line.startsWith(u'#'); });
        QCOMPARE(lines.value(0), QStringLiteral("ru\ten\tuk"));
        lines.removeFirst();

        const QList<L10n::Entry> &table = L10n::table();
        // The table must match the file line for line. The fixed count of 272 makes any added or
        // removed entry an explicit change to this test.
        QCOMPARE(table.size(), lines.size());
        QCOMPARE(table.size(), 272);
        QSet<QString> keys;
        for (const L10n::Entry &entry : table) {
            // A duplicate ru key fails here. Every cell must be non-empty and have no leading or
            // trailing whitespace.
            QVERIFY2(!keys.contains(entry.ru), qPrintable(entry.ru));
            keys.insert(entry.ru);
            for (const QString &cell : {entry.ru, entry.en, entry.uk}) {
                QVERIFY2(!cell.isEmpty(), qPrintable(entry.ru));
                QVERIFY2(cell.trimmed() == cell, qPrintable(QStringLiteral("stray space: ") + cell));
            }
        }
        // The first and last keys, as a guard against a truncated or reordered file.
        QCOMPARE(table.first().ru, QStringLiteral("Ссылка скопирована"));
        // This last key is the same text the source scan must find in the code.
        QCOMPARE(table.last().ru, QStringLiteral("Видео из {app}"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
