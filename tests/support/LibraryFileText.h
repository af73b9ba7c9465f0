#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

// Library files for the tests of the start-up read, written the way the program writes them or
// laid out otherwise on purpose.
namespace LibraryFileText {

// How the test files are laid out.
struct Layout
{
    // Video n is made n minutes before the first; the file holds them in this order.
    QList<int> minutes;
    bool foldersFirst = true;
    // Cut the text short before its end, so it does not parse.
    bool truncated = false;
    // The video at this place has a title of the wrong type.
    int wrongTypeAt = -1;
};

inline QList<int> newestFirst(int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << i;
    return out;
}

inline QString urlOf(int n) { return QStringLiteral("https://a.com/%1").arg(n); }

// Video n has the link a.com/n, the title "vn" and is in folder F1 when n is even, F2 when n is a
// multiple of 3.
inline QByteArray libraryText(const Layout &layout)
{
    const QDateTime first(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    const QByteArray folders
        = R"("folders":[{"id":"F1","name":"One","sortIndex":0},{"id":"F2","name":"Two","sortIndex":1}])";
    QByteArray videos = R"("videos":[)";
    for (qsizetype i = 0; i < layout.minutes.size(); ++i) {
        const int n = layout.minutes[i];
        QStringList in;
        if (n % 2 == 0)
            in << QStringLiteral("\"F1\"");
        if (n % 3 == 0)
            in << QStringLiteral("\"F2\"");
        const QString title = i == layout.wrongTypeAt ? QStringLiteral("5") : QStringLiteral("\"v%1\"").arg(n);
        videos += QStringLiteral(R"(%1{"id":"id%2","url":"%3","title":%4,"createdAt":"%5","folderIDs":[%6]})")
                      .arg(i ? QStringLiteral(",") : QString())
                      .arg(n)
                      .arg(urlOf(n), title, first.addSecs(-60 * n).toString(Qt::ISODate), in.join(u','))
                      .toUtf8();
    }
    videos += ']';
    QByteArray text = "{\"app\":\"Kavrel\",\"version\":1,"
        + (layout.foldersFirst ? folders + ',' + videos : videos + ',' + folders) + '}';
    if (layout.truncated)
        text.chop(20);
    return text;
}

} // namespace LibraryFileText
