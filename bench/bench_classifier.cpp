// Classifier speed: the fast matcher beside the plain term-by-term reference on the same videos,
// and the CPU time of reclassifying a library of 50,000 videos (what "sort again" costs).

#include "services/sorting/KeywordClassifier.h"
#include "services/sorting/KeywordLexicon.h"
#include "services/sorting/ReferenceClassifier.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// The six texts each classifier's classify takes, held in the order the calls pass them: author,
// link, description, title, note and tags.
struct Texts
{
    QString author, link, description, title, note;
    QStringList tags;
};

// Videos as a library holds them: a title of a few words, often a description of a paragraph
// with a hashtag or two, an author, now and then a note and tags; a sprinkling of lexicon words.
std::vector<Texts> library(int count)
{
    // Every keyword of every lexicon entry, with a leading '=' removed, so the generated texts
    // contain the plain word.
    QStringList keywords;
    for (const auto &entry : KeywordLexicon::entries())
        for (const QString &keyword : entry.keywords)
            keywords.append(keyword.startsWith(u'=') ? keyword.mid(1) : keyword);
    const QStringList words = {u"как"_qs, u"это"_qs, u"новое"_qs, u"видео"_qs, u"сегодня"_qs, u"мы"_qs, u"покажу"_qs,
        u"the"_qs, u"best"_qs, u"of"_qs, u"2024"_qs, u"my"_qs, u"first"_qs, u"day"_qs, u"in"_qs, u"подписывайтесь"_qs,
        u"на"_qs, u"канал"_qs, u"ссылка"_qs, u"в"_qs, u"описании"_qs, u"Ёжик"_qs, u"йогурт"_qs, u"🔥"_qs, u"|"_qs,
        u"—"_qs, u"Part"_qs, u"2"_qs, u"официальный"_qs, u"spring"_qs};
    const QStringList authors = {u"Rick Astley - Topic"_qs, u"Кухня Наизнанку"_qs, u"LinusTechTips"_qs,
        u"Марина Путешественница"_qs, u"Film Riot"_qs, u"Монтажёр Лёша"_qs, u"RickAstleyVEVO"_qs, u"Dzen Daily"_qs};
    // A fixed seed, so each run draws the same texts, and library(50000) begins with the same
    // 2,000 videos that library(2000) gives.
    QRandomGenerator random(7);
    const auto sentence = [&](int n) {
        QString out;
        for (int i = 0; i < n; ++i) {
            // About one word in eight comes from the lexicon, and about one separator in ten is a
            // comma.
            out += random.bounded(8) == 0 ? keywords.at(int(random.bounded(keywords.size())))
                                          : words.at(int(random.bounded(words.size())));
            out += random.bounded(10) == 0 ? u", "_qs : u" "_qs;
        }
        return out;
    };
    std::vector<Texts> videos;
    videos.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Texts t;
        // bounded(8) yields 0 to 7, so a title has 4 to 11 words; on about two videos in three a
        // description of 20 to 79 words follows, ending in two hashtags.
        t.title = sentence(4 + int(random.bounded(8)));
        if (random.bounded(3) != 0)
            t.description = sentence(20 + int(random.bounded(60))) + u" #"_qs
                + keywords.at(int(random.bounded(keywords.size()))) + u" #shorts"_qs;
        t.author = authors.at(int(random.bounded(authors.size())));
        t.link = random.bounded(10) == 0 ? u"music.youtube.com/watch"_qs : u"www.youtube.com/watch"_qs;
        if (random.bounded(5) == 0)
            t.note = sentence(6);
        if (random.bounded(5) == 0)
            t.tags = {keywords.at(int(random.bounded(keywords.size()))), u"избранное"_qs};
        videos.push_back(std::move(t));
    }
    return videos;
}

const std::vector<Texts> &corpus()
{
    // Built on the first call and shared by both benchmarks, so the reference and the fast matcher
    // classify identical texts, and building them stays out of the timed loops.
    static const std::vector<Texts> videos = library(2000);
    return videos;
}

template <class Classifier> void classifyAll(benchmark::State &state)
{
    const auto &videos = corpus();
    KeywordClassifier::classify({}, {}, {}, u"warm up"_qs); // the matcher is built on first use
    for (auto _ : state)
        for (const Texts &t : videos)
            benchmark::DoNotOptimize(Classifier::classify(t.author, t.link, t.description, t.title, t.note, t.tags));
    // Items are videos, so the reported rate is videos classified per second over the 2,000 of the
    // corpus.
    state.SetItemsProcessed(state.iterations() * int64_t(videos.size()));
}

void BM_ClassifyReference(benchmark::State &state)
{
    classifyAll<ReferenceClassifier>(state);
}
void BM_ClassifyFast(benchmark::State &state)
{
    classifyAll<KeywordClassifier>(state);
}
BENCHMARK(BM_ClassifyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyFast)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    // std::clock counts the process's CPU time, not wall time, so a busy machine inflates these
    // figures less than it would a wall clock.
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// One pass over the videos, averaged: total CPU seconds divided by the number of videos.
template <class Classifier> double secondsPerVideo(const std::vector<Texts> &videos)
{
    const double start = cpuSeconds();
    for (const Texts &t : videos)
        benchmark::DoNotOptimize(Classifier::classify(t.author, t.link, t.description, t.title, t.note, t.tags));
    return (cpuSeconds() - start) / double(videos.size());
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // After the registered benchmarks, a single timed pass over 50,000 videos, the cost of
    // reclassifying a whole library.
    const auto videos = library(50000);
    KeywordClassifier::classify({}, {}, {}, u"warm up"_qs);
    const double start = cpuSeconds();
    for (const Texts &t : videos)
        benchmark::DoNotOptimize(KeywordClassifier::classify(t.author, t.link, t.description, t.title, t.note, t.tags));
    const double fastAll = cpuSeconds() - start;
    // Because of the fixed seed, this sample equals the benchmarks' corpus. The printed speed-up
    // is reference / fast; for example, 20 us against 1.6 us prints 12.5x.
    const std::vector<Texts> sample(videos.begin(), videos.begin() + 2000);
    const double reference = secondsPerVideo<ReferenceClassifier>(sample);
    const double fast = secondsPerVideo<KeywordClassifier>(sample);
    std::printf("\nreclassify 50000 videos: %.3f s CPU (goal under 0.5 s)\n", fastAll);
    std::printf("per video: reference %.1f us, fast %.2f us, %.1fx faster (goal 10x)\n", reference * 1e6, fast * 1e6,
        reference / fast);
    return 0;
}
