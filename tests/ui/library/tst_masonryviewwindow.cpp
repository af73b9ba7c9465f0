#include "library/MasonryView.h"
#include "support/WindowFixture.h"

#include <QQuickItem>
#include <QTest>

// The masonry grid in the real window: each card is drawn in exactly the height the grid placed it
// in, whatever the language (long English dates, titles that wrap in one language and not in
// another) and the width of the columns, so no card covers the caption of the one above it. Any
// QML warning fails the run.
class TestMasonryWindow : public QObject
{
    Q_OBJECT

    static QQuickItem *child(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *c : item->childItems())
            if (QQuickItem *found = child(c, name))
                return found;
        return nullptr;
    }

    // Where an item's top lies in the card's content (the picture's top is 0 there): the entrance
    // of the first cards lowers the whole content for a moment, which is no part of its layout.
    static qreal topIn(QQuickItem *item, QQuickItem *content)
    {
        qreal y = 0;
        for (; item && item != content; item = item->parentItem())
            y += item->y();
        return y;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cardsAreDrawnInTheirPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"ru", "en", "uk"}) {
            QTest::addRow("%s wide", language) << QString::fromLatin1(language) << QSize(1280, 800);
            QTest::addRow("%s narrow", language) << QString::fromLatin1(language) << QSize(420, 860);
        }
    }

    void cardsAreDrawnInTheirPlace()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        WindowFixture w(WindowFixture::Options{
            .library = QStringLiteral("screenshots/kavrel-library.json"), .language = language});
        QVERIFY(w.open(size));
        MasonryView *grid = nullptr;
        QTRY_VERIFY((grid = [&]() -> MasonryView * {
            for (QQuickItem *item : w.items())
                if (auto *view = qobject_cast<MasonryView *>(item); view && view->isVisible() && view->liveCount() > 0)
                    return view;
            return nullptr;
        }()));
        auto *flickable = qobject_cast<QQuickItem *>(grid->parentItem()->parentItem());
        QVERIFY(flickable && flickable->property("contentY").isValid());
        QTest::qWait(700);

        int checked = 0;
        int twoLines = 0;
        // Down the whole grid, a window at a time, so every card is dealt once.
        for (qreal y = 0; y < grid->contentHeight(); y += size.height() / 2.0) {
            flickable->setProperty("contentY", y);
            QTest::qWait(50);
            const QList<QQuickItem *> cards = grid->childItems();
            for (QQuickItem *card : cards) {
                if (!card->isVisible())
                    continue;
                const int row = card->property("index").toInt();
                const QString title = card->property("title").toString();
                const QRectF placed = grid->cellRect(row);
                QTRY_COMPARE(card->position(), placed.topLeft());
                QCOMPARE(card->height(), placed.height());
                QQuickItem *caption = child(card, QStringLiteral("caption"));
                QQuickItem *line = child(card, QStringLiteral("captionLine"));
                QVERIFY(caption && line);
                QQuickItem *titleText = nullptr;
                for (QQuickItem *c : caption->childItems())
                    if (c->property("maximumLineCount").isValid())
                        titleText = c;
                QVERIFY(titleText);
                // The author and date line ends inside the card, and the title above it.
                const qreal lineBottom = topIn(line, caption->parentItem()) + line->height();
                QVERIFY2(lineBottom <= card->height() + 0.01,
                         qPrintable(QStringLiteral("%1: the line ends at %2 in a card %3 tall")
                                        .arg(title).arg(lineBottom).arg(card->height())));
                const qreal titleBottom = topIn(titleText, caption->parentItem()) + titleText->height();
                QVERIFY2(titleBottom <= topIn(line, caption->parentItem()) + 0.01, qPrintable(title));
                // Nor is the card taller than what it draws: the caption keeps its own margin only.
                QVERIFY2(card->height() - lineBottom < 16,
                         qPrintable(QStringLiteral("%1: %2 empty below the line").arg(title).arg(card->height() - lineBottom)));
                // The title takes the lines it was placed for: one that fits is not cut.
                const int lines = titleText->property("lineCount").toInt();
                if (lines < 2)
                    QVERIFY2(!titleText->property("truncated").toBool(), qPrintable(title));
                twoLines += lines == 2 ? 1 : 0;
                ++checked;
            }
        }
        QVERIFY(checked >= 36);
        QVERIFY(twoLines > 0);
    }
};

QTEST_MAIN(TestMasonryWindow)
#include "tst_masonryviewwindow.moc"
