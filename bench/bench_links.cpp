// Link extraction speed: LinkParser::urls over a realistic chat log and over adversarial texts, beside
// the raw scan of the same text with the two link patterns alone (the limit extraction can reach).
// After the table it prints, per text, extraction against the raw scan and against the chat log.

#include "core/LinkParser.h"
#include "core/LinkPatterns.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr qsizetype kTextBytes = 1 << 20;

QString repeatToSize(const QString &piece)
{
    const qsizetype pieceBytes = piece.toUtf8().size();
    return piece.repeated((kTextBytes + pieceBytes - 1) / pieceBytes);
}

// Lines as people write them in a chat: many links, many link-like things that are not links.
QString chatLog()
{
    // %1 takes a fresh id, so the links are as varied as in a real log.
    const QStringList links = {
        u"https://youtu.be/%1?si=Q3kK1zLqYtB2fJ5x"_qs,
        u"https://www.youtube.com/watch?v=%1&t=42s"_qs,
        u"www.tiktok.com/@scout2015/video/%1"_qs,
        u"https://www.instagram.com/reel/%1/?igsh=MWZ2b3k4cXJ6d2FpNw=="_qs,
        u"https://vk.com/video-22822305_%1"_qs,
        u"https://rutube.ru/video/c6cc4d620b1d4338901770a44b3e%1/"_qs,
        u"vm.tiktok.com/ZM%1/"_qs,
        u"https://l.facebook.com/l.php?u=https%3A%2F%2Fexample.com%2Fpage%2F%1%3Ffbclid%3DIwAR0abc&h=AT0xyz"_qs,
        u"https://habr.com/ru/articles/%1/"_qs,
        u"https://ru.wikipedia.org/wiki/%D0%9A%D0%BE%D1%88%D0%BA%D0%B0_%1"_qs,
        u"https://www.google.com/search?q=%1&ie=UTF-8"_qs,
        u"https://t.me/durov/%1"_qs,
        u"https://x.com/NASA/status/%1?s=20"_qs,
    };
    const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"_qs;
    const QStringList words = {u"привет"_qs, u"смотри"_qs, u"это"_qs, u"видео"_qs, u"огонь"_qs, u"ok"_qs, u"lol"_qs,
        u"завтра"_qs, u"в"_qs, u"10:30"_qs, u"file.txt"_qs, u"v1.2.3"_qs, u"me@mail.ru"_qs, u"..."_qs, u"итак,"_qs,
        u"example.com"_qs, u"youtube.com"_qs, u"3.14"_qs, u"т.е."_qs, u"(см."_qs, u"выше)"_qs, u"#музыка"_qs,
        u"http"_qs, u"www"_qs, u"a/b/c"_qs, u"🔥"_qs, u"ну"_qs, u"да"_qs};
    const QStringList names = {u"Аня"_qs, u"Boris"_qs, u"Кирилл"_qs, u"Dasha"_qs};
    QRandomGenerator random(42);
    QString text;
    qsizetype bytes = 0;
    while (bytes < kTextBytes) {
        QString line = u'[' + QString::number(random.bounded(24)).rightJustified(2, u'0') + u':'
            + QString::number(random.bounded(60)).rightJustified(2, u'0') + u"] "_qs
            + names[random.bounded(names.size())] + u": "_qs;
        const int count = 4 + int(random.bounded(12));
        for (int i = 0; i < count; ++i)
            line += words[random.bounded(words.size())] + u' ';
        if (random.bounded(3) == 0) {
            QString id;
            for (int i = 0; i < 11; ++i)
                id += alphabet[random.bounded(alphabet.size())];
            line += links[random.bounded(links.size())].arg(id) + (random.bounded(2) ? u")."_qs : u" "_qs);
        }
        line += u'\n';
        bytes += line.toUtf8().size();
        text += line;
    }
    return text;
}

// Nothing but short distinct links: the most work per byte extraction can be given.
QString denseLinks()
{
    QString text;
    for (int i = 0; text.size() < kTextBytes; ++i)
        text += u"https://a.com/"_qs + QString::number(i, 36) + u' ';
    return text;
}

const std::map<std::string, QString> &texts()
{
    static const std::map<std::string, QString> all = {
        {"chat", chatLog()},
        {"dots", repeatToSize(u"."_qs)},
        {"slashes", repeatToSize(u"/"_qs)},
        {"letters", repeatToSize(u"a"_qs) + u'.'},
        {"schemes", repeatToSize(u"https://."_qs)},
        {"bare hosts", repeatToSize(u"youtube.com"_qs)},
        {"pinterest", repeatToSize(u" pinterest.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."_qs)},
        {"one long link", u"https://example.com/"_qs + repeatToSize(u"a"_qs)},
        {"invisible", repeatToSize(u"\u200Bhttps://a.com/x "_qs)},
        {"dense links", denseLinks()},
    };
    return all;
}

void extraction(benchmark::State &state, const std::string &name)
{
    const QString &text = texts().at(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkParser::urls(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void rawScan(benchmark::State &state, const std::string &name)
{
    const QString &text = texts().at(name);
    for (auto _ : state) {
        qsizetype matches = 0;
        for (const QRegularExpression *pattern : {&LinkPatterns::withScheme(), &LinkPatterns::bare()}) {
            QRegularExpressionMatchIterator it = pattern->globalMatch(text);
            while (it.hasNext()) {
                benchmark::DoNotOptimize(it.next().capturedEnd());
                ++matches;
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// Keeps the throughput of every run so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> bytesPerSecond;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (const auto it = run.counters.find("bytes_per_second"); it != run.counters.end())
                bytesPerSecond[run.benchmark_name()] = it->second.value;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    for (const auto &[name, text] : texts()) {
        benchmark::RegisterBenchmark(("urls/" + name).c_str(), extraction, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("raw/" + name).c_str(), rawScan, name)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto rate = [&reporter](const std::string &name) {
        const auto it = reporter.bytesPerSecond.find(name);
        return it == reporter.bytesPerSecond.end() ? 0.0 : it->second;
    };
    const double chat = rate("urls/chat");
    std::printf("\n%-14s %12s %12s %14s %18s\n", "text", "urls MB/s", "raw MB/s", "urls / raw", "speed vs chat");
    for (const auto &[name, text] : texts()) {
        const double urls = rate("urls/" + name);
        const double raw = rate("raw/" + name);
        if (urls <= 0)
            continue;
        // Below 1 in the last column: this text takes longer per byte than the chat log.
        std::printf("%-14s %12.1f %12.1f %13.2fx %17.2fx\n", name.c_str(), urls / 1e6, raw / 1e6,
            raw > 0 ? urls / raw : 0.0, chat > 0 ? urls / chat : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
