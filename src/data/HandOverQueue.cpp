#include "data/HandOverQueue.h"

#include "core/ReadTextFile.h"
#include "data/BookmarkFile.h"
#include "data/KavrelLink.h"

#include <QMetaMethod>
#include <QUrl>

QList<HandOver> HandOverQueue::collect(const QStringList &args)
{
    QList<HandOver> items;
    qsizetype links = -1;
    const auto addLink = [&](const QString &link) {
        if (links < 0) {
            links = items.size();
            items.append({link, false});
        } else {
            items[links].text += u'\n' + link;
        }
    };
    for (QString arg : args) {
        // A page's kavrel: link may only offer a link to add, whatever its url ends with.
        if (KavrelLink::isKavrelLink(arg)) {
            if (auto link = KavrelLink::linkToAdd(arg))
                addLink(*link);
            continue;
        }
        // The desktop names the files it opens with as file: URLs.
        if (arg.startsWith(u"file:", Qt::CaseInsensitive))
            arg = QUrl(arg).toLocalFile();
        const QString lower = arg.toLower();
        if (lower.endsWith(u".kavrel") || lower.endsWith(u".json")) {
            if (auto text = readTextFile(arg))
                items.append({std::move(*text), true});
        } else if (lower.endsWith(u".html") || lower.endsWith(u".htm")) {
            // Only a browser's exported bookmarks; any other page is no library's business.
            if (auto text = readTextFile(arg); text && BookmarkFile::looksLike(*text))
                items.append({std::move(*text), true});
        } else if (arg.startsWith(u"http")) {
            addLink(arg);
        }
    }
    return items;
}

QCoro::Task<> HandOverQueue::start(QStringList args)
{
    for (const HandOver &item : collect(args))
        deliver(item);
    co_return;
}

void HandOverQueue::deliver(const HandOver &item)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&HandOverQueue::arrived)))
        Q_EMIT arrived(item);
    else
        m_pending.append(item);
}

QList<HandOver> HandOverQueue::takePending()
{
    return std::exchange(m_pending, {});
}
