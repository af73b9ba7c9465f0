/*
 * Checks that installLogFormat drops the category prefix from the program's own log lines while
 * other categories keep theirs, and that category filter rules still hide lines. collect replaces
 * the message handler and appends each formatted line to the file-level list lines. Each test
 * clears that list before logging.
 */
#include "core/Log.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

struct Line
{
    QString category;
    QString text;
};
QList<Line> lines;

// qFormatLogMessage applies the current message pattern, so the stored text is what would be
// printed.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    lines.append({QString::fromLatin1(context.category), qFormatLogMessage(type, context, message)});
}

Q_LOGGING_CATEGORY(lcForeign, "qt.somewhere")

} // namespace

// The program's log lines read "Kavrel: …" as written; the categories still choose what is shown.
class TestLogFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An inherited QT_MESSAGE_PATTERN would take precedence over the pattern set next.
        qunsetenv("QT_MESSAGE_PATTERN");
        qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
        qInstallMessageHandler(collect);
        // Installed twice, so the checks also cover a repeated installation.
        installLogFormat();
        installLogFormat();
    }

    void ourLinesLoseTheCategoryOthersKeepIt()
    {
        lines.clear();
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:"
                                       << "disk full";
        qCWarning(lcForeign) << "something else";
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].text, u"Kavrel: library could not be saved: disk full"_qs);
        QCOMPARE(lines[1].text, u"qt.somewhere: something else"_qs);
    }

    void categoriesStillFilter()
    {
        lines.clear();
        // The rule hides only the nearby category's warnings. It is cleared before the
        // comparisons, so a failing check cannot leave it set.
        QLoggingCategory::setFilterRules(QStringLiteral("kavrel.nearby.warning=false"));
        qCWarning(lcNearby) << "hidden";
        qCWarning(lcSorter).noquote() << "Kavrel: shown";
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].text, u"Kavrel: shown"_qs);
    }
};

QTEST_GUILESS_MAIN(TestLogFormat)
#include "tst_logformat.moc"
