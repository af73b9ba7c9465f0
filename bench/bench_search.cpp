// Searching a library of 50,000 videos as the user types. For every keystroke: the UI-thread time
// from the new text to the results list's update (the search controller with its index, and the
// list that shows the results), beside a plain scan that asks QStringView::contains of every
// video's folded search text for the same query. Two ways of typing:
//  - letter by letter: words typed one letter at a time, each keystroke timed;
//  - fresh: a whole query arriving at once (pasted, or picked from the suggestions).
// The library is generated: titles, descriptions and notes drawn from Russian and English words,
// some tags, across the categories.
#include "app/Nav.h"
#include "core/Fmt.h"
#include "core/Link.h"
#include "data/Library.h"
#include "library/VideoListModel.h"
#include "search/SearchController.h"
#include "search/SearchQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Library size. Both the plain scan and the typed queries run over all of these videos.
constexpr int kVideos = 50000;

// These are word pools split on single spaces. phrase and fill draw from them, so typed words such
// as "котёнок" and "transition" occur in the library, while "zebra" is in neither pool.
const QStringList kRussian = QStringLiteral(
    "как сделать плавный переход монтаж видео урок обзор новый лучший простой быстрый рецепт борщ пирог "
    "кот котёнок собака щенок путешествие горы море озеро закат рассвет город улица ночь свет камера "
    "объектив съёмка интервью клип премьера музыка песня гитара пианино концерт тренировка бег йога "
    "зал утро вечер дом кухня сад дача ремонт машина дорога поезд самолёт отпуск праздник ёлка новый "
    "год подарок свадьба семья дети школа история наука космос звезда планета природа лес река рыбалка "
    "охота игра стрим турнир команда победа финал разбор ошибка совет секрет способ идея вдохновение "
    "цвет коррекция эффект переход анимация дизайн шрифт титры звук голос шум тишина смешной грустный")
                                 .split(u' ');
const QStringList kEnglish = QStringLiteral(
    "how to make smooth transition editing video tutorial review new best simple quick recipe cake "
    "cat kitten dog puppy travel mountains sea lake sunset sunrise city street night light camera lens "
    "shooting interview clip premiere music song guitar piano concert workout running yoga gym morning "
    "evening home kitchen garden repair car road train plane holiday party wedding family kids school "
    "history science space star planet nature forest river fishing game stream tournament team final "
    "breakdown mistake tips secret idea inspiration color grading effect animation design font titles "
    "sound voice noise funny vlog short reels behind scenes gear setup cinematic drone timelapse")
                                 .split(u' ');
const char *kCategories[] = {"editing", "transitions", "color", "motion", "sound", "filming", "tutorials", "cinema",
    "humor", "people", "travel", "food", "sport", "tech", "games", "animals"};

QString phrase(QRandomGenerator &random, int minWords, int maxWords)
{
    // One phrase in three is English and two in three are Russian. All the words of a single
    // phrase come from the same pool.
    const QStringList &words = random.bounded(3) == 0 ? kEnglish : kRussian;
    QStringList out;
    // The upper bound of bounded is exclusive, hence maxWords + 1. For example, phrase(random, 3,
    // 10) yields 3 to 10 words.
    for (int i = 0, n = random.bounded(minWords, maxWords + 1); i < n; ++i) {
        QString word = words[random.bounded(words.size())];
        // Only the first word is capitalised, so the texts carry mixed case.
        if (i == 0)
            word[0] = word[0].toUpper();
        out.append(word);
    }
    return out.join(u' ');
}

void fill(Library &library)
{
    // The fixed seed makes every run build the same library, so figures can be compared between
    // runs.
    QRandomGenerator random(2026);
    // The batch lives until fill returns, so it spans all 50,000 adds.
    const Library::Batch batch(library);
    for (int i = 0; i < kVideos; ++i) {
        AddOptions options;
        options.select = false;
        options.category = QString::fromLatin1(kCategories[random.bounded(int(std::size(kCategories)))]);
        // One video in five gets two tags, one Russian and one English. Three in ten get a note of
        // 3 to 20 words.
        if (random.bounded(5) == 0)
            options.tags = {kRussian[random.bounded(kRussian.size())], kEnglish[random.bounded(kEnglish.size())]};
        if (random.bounded(10) < 3)
            options.note = phrase(random, 3, 20);
        // Half the links use a zero-padded nine-digit id: i = 42 gives v000000042x. The rest use
        // 100000 + i, so every URL is distinct.
        const QString url = random.bounded(2)
            ? QStringLiteral("https://www.youtube.com/watch?v=v%1x").arg(i, 9, 10, QLatin1Char('0'))
            : QStringLiteral("https://vimeo.com/%1").arg(100000 + i);
        Video *video = library.add(*Link::parse(url), options).video;
        // Titles end in " — " and i % 300, so the same title number recurs every 300 videos.
        video->title = phrase(random, 3, 10) + QStringLiteral(" — ") + QString::number(i % 300);
        video->author = phrase(random, 1, 2);
        if (random.bounded(10) < 7)
            video->summary = phrase(random, 15, 70);
        // Title, author and summary are written straight into the video after add. changed then
        // reports those fields to the library.
        library.changed(video, VideoField::title | VideoField::author | VideoField::text);
    }
}

// The CPU time of the calling thread, in ms: unlike the wall clock it leaves out the time other
// processes on a shared machine held the core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds become milliseconds by multiplying by 1e3, and nanoseconds by dividing by 1e6.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes v by value and sorts the copy, returning 0 for an empty list. The index is floor(p·n),
// clamped to the last element. With 200 samples, p = 0.99 gives index 198, and p = 1.0 gives 199,
// the maximum.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The plain reference: every video's folded text asked whether it holds every word.
int plainScan(const std::vector<QString> &texts, const QString &text)
{
    // Folds the trimmed query and splits it into words. A blank query counts zero matches.
    const QStringList words = Fmt::words(Fmt::fold(text.trimmed()));
    if (words.isEmpty())
        return 0;
    int found = 0;
    for (const QString &t : texts) {
        bool all = true;
        for (const QString &word : words)
            if (!QStringView(t).contains(word)) {
                all = false;
                break;
            }
        // The bool adds 0 or 1 to the count.
        found += all;
    }
    return found;
}

// Holds per-keystroke times in ms for the search with its list (ours) and for plainScan (plain),
// pushed in matching order.
struct Times
{
    std::vector<double> ours;
    std::vector<double> plain;
};

// Prints the median and the 99th percentile of both lists. The ratio divides ours' p99 by plain's
// p99 and shows 0 when plain's p99 is 0.
void report(const char *name, const Times &t)
{
    const double o50 = percentile(t.ours, 0.5), o99 = percentile(t.ours, 0.99);
    const double p50 = percentile(t.plain, 0.5), p99 = percentile(t.plain, 0.99);
    std::printf("%-16s %6zu keys   search+list p50 %6.2f ms  p99 %6.2f ms   plain scan p50 %6.2f ms  p99 %6.2f ms"
                "   ratio p99 %.2f\n",
        name, t.ours.size(), o50, o99, p50, p99, p99 > 0 ? o99 / p99 : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    Library library(dir.filePath(QStringLiteral("library.json")));
    library.setSaveDelay(std::chrono::hours(1));
    QElapsedTimer clock;
    clock.start();
    fill(library);
    std::printf("library: %d videos generated in %lld ms\n", kVideos, clock.elapsed());

    // Every video's searchText is taken once here, outside the timed loops, so the plain scan
    // times only the matching.
    std::vector<QString> texts;
    texts.reserve(kVideos);
    qsizetype chars = 0;
    clock.restart();
    for (const auto &video : library.videos()) {
        texts.push_back(video->searchText());
        chars += texts.back().size();
    }
    std::printf("search texts: %.1f M characters, folded in %lld ms\n", double(chars) / 1e6, clock.elapsed());

    VideoListModel results;
    results.setNavFilter(false);
    results.setLibrary(&library);
    SearchController search;
    search.setLibrary(&library);
    search.setResults(&results);
    clock.restart();
    // The first non-empty query builds the index, so its cost is printed on its own line and kept
    // out of the keystroke figures. Clearing the text afterwards starts the rounds from an empty
    // query.
    search.setText(QStringLiteral("a"));
    std::printf("index built with the first query in %lld ms\n", clock.elapsed());
    search.setText(QString());

    const QStringList typed = {QStringLiteral("переход"), QStringLiteral("котёнок"), QStringLiteral("transition"),
        QStringLiteral("кот видео"), QStringLiteral("ёлка"), QStringLiteral("cinematic drone"),
        QStringLiteral("рецепт борщ"), QStringLiteral("вдохновение"), QStringLiteral("zebra"),
        QStringLiteral("закат в горах"), QStringLiteral("guitar"), QStringLiteral("съёмка")};
    Times letters;
    Times fresh;
    std::vector<double> lettersCpu;
    double longest = 0;
    // Three rounds over the 12 words. Each word is typed one prefix at a time, so "ёлка" arrives
    // as "ё", "ёл", "ёлк", "ёлка".
    for (int round = 0; round < 3; ++round) {
        for (const QString &word : typed) {
            for (qsizetype n = 1; n <= word.size(); ++n) {
                const QString text = word.left(n);
                clock.restart();
                const double cpuStart = threadCpuMs();
                search.setText(text);
                // Both times for our search are read before the plain scan starts, so neither
                // timing includes the other's work.
                const double ours = double(clock.nsecsElapsed()) / 1e6;
                lettersCpu.push_back(threadCpuMs() - cpuStart);
                clock.restart();
                const int plain = plainScan(texts, text);
                letters.plain.push_back(double(clock.nsecsElapsed()) / 1e6);
                letters.ours.push_back(ours);
                longest = std::max(longest, ours);
                // The counts must agree for every prefix. A mismatch prints both counts and exits
                // with code 1, so timings are reported only when the search found as many videos
                // as the plain scan.
                if (plain != results.count()) {
                    std::fprintf(stderr, "mismatch for \"%s\": %d vs %d\n", qPrintable(text), plain, results.count());
                    return 1;
                }
            }
            // After the text is cleared, the whole word arrives at once, as a paste or a picked
            // suggestion would. Fresh results are not checked against the plain count.
            search.setText(QString());
            clock.restart();
            search.setText(word);
            fresh.ours.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            plainScan(texts, word);
            fresh.plain.push_back(double(clock.nsecsElapsed()) / 1e6);
            // Clearing again means the next word's first letter is typed after empty text.
            search.setText(QString());
        }
    }
    report("letter by letter", letters);
    report("fresh query", fresh);
    std::printf("longest keystroke: %.2f ms\n", longest);
    std::printf("letter by letter, UI-thread CPU time of search+list: p50 %.2f ms  p99 %.2f ms  max %.2f ms\n",
        percentile(lettersCpu, 0.5), percentile(lettersCpu, 0.99), percentile(lettersCpu, 1.0));

    // The list alone: listing every video anew, and listing none.
    {
        // A separate list with no search attached. Each setMatcher call is timed 20 times taking
        // all 50,000 videos and 20 times taking none.
        VideoListModel list;
        list.setNavFilter(false);
        list.setLibrary(&library);
        std::vector<double> every, none;
        for (int i = 0; i < 20; ++i) {
            clock.restart();
            list.setMatcher([](const Video &) { return true; }, false);
            every.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            list.setMatcher([](const Video &) { return false; }, false);
            none.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("list rebuilt with every video: p50 %.2f ms; with none: p50 %.2f ms\n", percentile(every, 0.5),
                    percentile(none, 0.5));
    }

    // Where the time goes: the same typing with no list attached (the search and its index alone).
    search.setResults(nullptr);
    // With the results list detached, the same keystrokes, in a single round, time the search and
    // its index alone. The gap to the letter-by-letter figures is the list's share.
    std::vector<double> alone;
    for (const QString &word : typed) {
        for (qsizetype n = 1; n <= word.size(); ++n) {
            clock.restart();
            search.setText(word.left(n));
            alone.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        search.setText(QString());
    }
    std::printf("search alone (no list): p50 %.2f ms  p99 %.2f ms\n", percentile(alone, 0.5), percentile(alone, 0.99));
    return 0;
}
