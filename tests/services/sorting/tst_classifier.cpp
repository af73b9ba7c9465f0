/*
 * Tests keyword-based sorting of videos into categories. It covers the size and order of the
 * keyword lexicon, how a lexicon keyword is parsed into a whole-word, phrase or prefix term, and
 * the category and confidence KeywordClassifier gives hand-picked inputs. Every verdict row, and
 * thousands of generated and fixture texts, must get the same result from ReferenceClassifier, so
 * the fast matcher is held to the reference's scoring. Further tests cover music-source detection
 * from author and link, CategoryInfo lookup by key, and the category title and icon a Video
 * reports. Russian is resolved first because titles are compared in that language.
 */
#include "core/CategoryInfo.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "data/Video.h"
#include "services/sorting/KeywordClassifier.h"
#include "services/sorting/KeywordLexicon.h"
#include "services/sorting/ReferenceClassifier.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Registers ItemCategory with the meta-type system so it can serve as a QTest data column and a
// QFETCH target.
Q_DECLARE_METATYPE(ItemCategory)

namespace {

// One classifier input. The braced initialisers below fill it in field order: author, link,
// description, title, note, tags.
struct Case
{
    QString author, link, description, title, note;
    QStringList tags;
};

// Used only in failure messages, so a mismatching input can be rebuilt by hand; tags are joined
// with '|'.
QString describe(const Case &c)
{
    return QStringLiteral("author=%1 link=%2 description=%3 title=%4 note=%5 tags=%6")
        .arg(c.author, c.link, c.description, c.title, c.note, c.tags.join(u'|'));
}

// Reads one text per line from the fixture, dropping empty lines and lines starting with '#'. A
// missing file yields an empty list, which the size check in sameVerdictsAsTheReference turns into
// a failure.
QStringList realTexts()
{
    QFile file(fixturePath(QStringLiteral("classifier/texts.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    return lines;
}

// Texts built to land on the edges of the matcher: keywords whole, cut short, run on, in other
// cases, glued to punctuation, as hashtags, with ё and й, and mixed with scripts outside its table.
QList<Case> generatedCases(int count)
{
    // Every lexicon keyword becomes a piece, with a leading '=' (the whole-word marker seen in
    // termKinds) removed so the bare word can appear in text.
    QStringList pieces;
    for (const auto &entry : KeywordLexicon::entries())
        for (const QString &keyword : entry.keywords)
            pieces.append(keyword.startsWith(u'=') ? keyword.mid(1) : keyword);
    // Filler words probe casing, ё and й, accents, mathematical and fullwidth letters, emoji, CJK,
    // titlecase and number-form characters, special case mappings, surrogate pairs and a NUL
    // character, and both classifiers must treat all of them alike.
    const QStringList filler = {u"и"_qs, u"the"_qs, u"видео"_qs, u"new"_qs, u"2024"_qs, u"ёжик"_qs, u"йога"_qs,
        u"Ёлка"_qs, u"ЙОГА"_qs, u"café"_qs, u"𝐄𝐃𝐈𝐓"_qs, u"ｅｄｉｔ"_qs, u"😂"_qs, u"中文"_qs, u"x_y"_qs, u"a1b2"_qs,
        u"-"_qs, u"—"_qs, u"|"_qs, u"..."_qs, u"\n"_qs, u"  "_qs, u"#"_qs, u"ǅ"_qs, u"Ⅻ"_qs, u"½"_qs, u"Straße"_qs,
        u"İstanbul"_qs, u"ΣΟΦΙΑ"_qs, u"𐐀𐐁"_qs, u"æ"_qs, QString(QChar(0))};
    // Separators include the empty string, so words glue together, as well as a hashtag, a slash,
    // a curly apostrophe and a no-break space.
    const QStringList joins = {u" "_qs, u""_qs, u"-"_qs, u"_"_qs, u". "_qs, u" #"_qs, u"/"_qs, u"’"_qs, u"\u00a0"_qs};
    // A fixed seed makes the generated cases the same on every run, so a failure can be replayed.
    QRandomGenerator random(20240611);
    const auto pick = [&random](const QStringList &list) { return list.at(int(random.bounded(list.size()))); };
    const auto text = [&](int words) {
        QString out;
        for (int i = 0; i < words; ++i) {
            // About one word in three is filler and the rest are lexicon pieces.
            QString word = random.bounded(3) == 0 ? pick(filler) : pick(pieces);
            // Of six outcomes, one upper-cases the word, one cuts it short, one runs another piece
            // on, one swaps е for ё and и for й, and two leave it as is.
            switch (random.bounded(6)) {
            case 0: word = word.toUpper(); break;
            // bounded(size + 1) can return 0, and qMax keeps at least one character so a cut never
            // empties a non-empty word.
            case 1: word = word.left(qMax(1, int(random.bounded(word.size() + 1)))); break;
            case 2: word += pick(pieces); break;
            case 3: word = word.replace(u'е', u'ё').replace(u'и', u'й'); break;
            default: break;
            }
            out += word + pick(joins);
        }
        return out;
    };
    QList<Case> cases;
    for (int i = 0; i < count; ++i) {
        Case c;
        // The title gets 0 to 9 words. The description appears half the time with up to 39 words,
        // the author two times in three, and the note one time in four.
        c.title = text(int(random.bounded(10)));
        c.description = random.bounded(2) ? text(int(random.bounded(40))) : QString();
        c.author = random.bounded(3) ? text(int(random.bounded(3))) : QString();
        c.note = random.bounded(4) == 0 ? text(int(random.bounded(8))) : QString();
        // Up to three tags, each a single word with its separator trimmed off.
        for (int t = int(random.bounded(4)); t > 0; --t)
            c.tags.append(text(1).trimmed());
        // One case in five uses the music host, so the music-source path is exercised as well.
        c.link = random.bounded(5) == 0 ? u"music.youtube.com/watch"_qs : u"www.youtube.com/watch"_qs;
        cases.append(c);
    }
    return cases;
}

} // namespace

class TestClassifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    void lexiconCountsPerCategory_data()
    {
        QTest::addColumn<ItemCategory>("category");
        QTest::addColumn<int>("count");
        // Keyword count of each category's lexicon entry; the counts add up to 577, the total
        // checked in lexiconIsInCategoryOrderWithoutOther.
        const QList<std::pair<ItemCategory, int>> table = {{ItemCategory::editing, 31}, {ItemCategory::transitions, 16},
            {ItemCategory::color, 24}, {ItemCategory::motion, 32}, {ItemCategory::sound, 26},
            {ItemCategory::filming, 36}, {ItemCategory::tutorials, 28}, {ItemCategory::cinema, 24},
            {ItemCategory::musicVideos, 12}, {ItemCategory::ads, 17}, {ItemCategory::inspiration, 18},
            {ItemCategory::humor, 18}, {ItemCategory::people, 18}, {ItemCategory::travel, 32}, {ItemCategory::food, 27},
            {ItemCategory::style, 22}, {ItemCategory::sport, 29}, {ItemCategory::ai, 49}, {ItemCategory::tech, 47},
            {ItemCategory::games, 19}, {ItemCategory::animals, 26}, {ItemCategory::documents, 22},
            {ItemCategory::screenshots, 4}};
        for (const auto &[category, count] : table)
            QTest::addRow("%s", qPrintable(ItemCategories::name(category))) << category << count;
    }
    void lexiconCountsPerCategory()
    {
        QFETCH(ItemCategory, category);
        QFETCH(int, count);
        const auto &entries = KeywordLexicon::entries();
        // Takes the first entry of the category; the QVERIFY below fails the row rather than
        // dereferencing end.
        const auto it = std::find_if(
            entries.begin(), entries.end(), [category](const auto &e) { return e.category == category; });
        QVERIFY(it != entries.end());
        QCOMPARE(it->keywords.size(), count);
    }

    void lexiconIsInCategoryOrderWithoutOther()
    {
        const auto &entries = KeywordLexicon::entries();
        // Entry i must hold ItemCategory(i), so the single category left out is the last value,
        // ItemCategory(count - 1).
        QCOMPARE(int(entries.size()), ItemCategories::count - 1);
        qsizetype total = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].category, ItemCategory(i));
            total += entries[i].keywords.size();
        }
        QCOMPARE(total, 577);
        // One parsed term per keyword, so both totals are 577.
        QCOMPARE(KeywordLexicon::terms().size(), size_t(577));
    }

    void termKinds_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The rows show the rules: a leading '=' makes a whole word and is stripped, a space makes
        // a phrase, and anything else is a prefix.
        QTest::addRow("word") << u"=edit"_qs << int(KeywordLexicon::TermKind::word) << u"edit"_qs;
        QTest::addRow("phrase") << u"jump cut"_qs << int(KeywordLexicon::TermKind::phrase) << u"jump cut"_qs;
        QTest::addRow("prefix") << u"монтаж"_qs << int(KeywordLexicon::TermKind::prefix) << u"монтаж"_qs;
        // Term text is lower-cased with ё folded to е, for prefixes and whole words alike.
        QTest::addRow("folded") << u"Съёмк"_qs << int(KeywordLexicon::TermKind::prefix) << u"съемк"_qs;
        QTest::addRow("folded word") << u"=ИИ"_qs << int(KeywordLexicon::TermKind::word) << u"ии"_qs;
    }
    void termKinds()
    {
        QFETCH(QString, keyword);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const auto term = KeywordLexicon::parse(keyword, ItemCategory::editing);
        QCOMPARE(int(term.kind), kind);
        QCOMPARE(term.text, text);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<ItemCategory>("category");
        QTest::addColumn<double>("confidence");
        const QString yt = u"www.youtube.com/watch"_qs;
        // tutorials, transitions and editing tie at 2.0; editing entered the scores first.
        QTest::addRow("three-way tie") << "" << yt << "" << u"Как сделать плавный переход в CapCut"_qs << ""
                                       << QStringList() << ItemCategory::editing << 2.0 / 6.0;
        // Capitals match the same terms, so the tie and its 2/6 split stay.
        QTest::addRow("tie in capitals") << "" << yt << "" << u"КАК СДЕЛАТЬ ПЛАВНЫЙ ПЕРЕХОД В CAPCUT"_qs << ""
                                         << QStringList() << ItemCategory::editing << 2.0 / 6.0;
        // A lone description or author match does not lift the verdict above other; rows ending in
        // other all report 0.2.
        QTest::addRow("description alone is weak") << "" << yt << u"Тут про монтаж"_qs << ""
                                                   << "" << QStringList() << ItemCategory::other << 0.2;
        QTest::addRow("author alone is weak") << u"Монтажёр"_qs << yt << ""
                                              << ""
                                              << "" << QStringList() << ItemCategory::other << 0.2;
        QTest::addRow("nothing") << "" << yt << "" << u"Просто видео"_qs << "" << QStringList() << ItemCategory::other
                                 << 0.2;
        // Four prefixes count as three: 6.0, and 6 / (6 + 0 + 2).
        QTest::addRow("at most three per field") << "" << yt << "" << u"монтаж склейка нарезка таймлайн"_qs << ""
                                                 << QStringList() << ItemCategory::editing << 0.75;
        // Repeating a prefix adds nothing: one title hit scores 2.0, and 2 / (2 + 0 + 2) = 0.5.
        QTest::addRow("a term counts once")
            << "" << yt << "" << u"монтаж монтаж монтаж"_qs << "" << QStringList() << ItemCategory::editing << 0.5;
        QTest::addRow("topic channel") << u"Rick Astley - Topic"_qs << yt << ""
                                       << ""
                                       << "" << QStringList() << ItemCategory::sound << 0.75;
        // Surrounding spaces, an en dash and capital letters still mark a topic channel.
        QTest::addRow("topic with en dash") << u"  Queen – TOPIC "_qs << yt << ""
                                            << ""
                                            << "" << QStringList() << ItemCategory::sound << 0.75;
        QTest::addRow("vevo") << u"RickAstleyVEVO"_qs << yt << ""
                              << ""
                              << "" << QStringList() << ItemCategory::sound << 0.75;
        // The music host scores like a topic author: 6.0 for sound, giving 6 / (6 + 0 + 2) = 0.75.
        QTest::addRow("music host") << "" << u"music.youtube.com/watch"_qs << ""
                                    << ""
                                    << "" << QStringList() << ItemCategory::sound << 0.75;
        // ё and й fold to е and и on both sides.
        QTest::addRow("ё in text") << "" << yt << "" << u"Съёмка на закате"_qs << "" << QStringList()
                                   << ItemCategory::filming << 2.0 / 6.0;
        // Two prefixes hit the title at 2.0 each: 4 / (4 + 0 + 2).
        QTest::addRow("и for й") << "" << yt << "" << u"Неиросеть рисует"_qs << "" << QStringList() << ItemCategory::ai
                                 << 4.0 / 6.0; // "нейросет" and "нейро"
        QTest::addRow("whole word only") << "" << yt << "" << u"editorial edits"_qs << "" << QStringList()
                                         << ItemCategory::editing << 0.5; // "editor" is a prefix; "=edit" misses
        QTest::addRow("phrase across words")
            << "" << yt << "" << u"watercolor grading"_qs << "" << QStringList() << ItemCategory::color << 0.5;
        // A tag scores 2.5 against 2.0 for the title keyword: 2.5 / (2.5 + 2 + 2).
        QTest::addRow("tags weigh most") << "" << yt << "" << u"Монтаж"_qs << "" << QStringList{u"кот"_qs}
                                         << ItemCategory::animals << 2.5 / 6.5;
        QTest::addRow("hashtags of the description")
            << "" << yt << u"Новое видео #рецепт"_qs << u"Монтаж"_qs << "" << QStringList() << ItemCategory::food
            << 3.0 / 7.0; // food: 2.0 (hashtag) + 1.0 (description); editing 2.0
        // A note match scores 1.5: 1.5 / (1.5 + 0 + 2).
        QTest::addRow("note") << "" << yt << ""
                              << "" << u"для урока"_qs << QStringList() << ItemCategory::tutorials << 1.5 / 3.5;
        // A music link gives sound 6.0 against 2.0 for one title keyword: 6 / (6 + 2 + 2) = 0.6.
        QTest::addRow("music source beats one keyword") << "" << u"soundcloud.com/artist/track"_qs << "" << u"Монтаж"_qs
                                                        << "" << QStringList() << ItemCategory::sound << 6.0 / 10.0;
    }
    void verdicts()
    {
        QFETCH(QString, author);
        QFETCH(QString, link);
        QFETCH(QString, description);
        QFETCH(QString, title);
        QFETCH(QString, note);
        QFETCH(QStringList, tags);
        QFETCH(ItemCategory, category);
        QFETCH(double, confidence);
        const auto fast = KeywordClassifier::classify(author, link, description, title, note, tags);
        QCOMPARE(fast.category, category);
        // QCOMPARE on doubles is fuzzy, so a quotient such as 2.0 / 6.0 need not match bit for
        // bit.
        QCOMPARE(fast.confidence, confidence);
        // The reference must agree with the fast result as a whole, category and confidence alike,
        // under the result type's ==.
        QCOMPARE(ReferenceClassifier::classify(author, link, description, title, note, tags), fast);
    }

    void sameVerdictsAsTheReference()
    {
        // 4000 generated cases, then three more for each fixture line.
        QList<Case> cases = generatedCases(4000);
        const QStringList texts = realTexts();
        QVERIFY(texts.size() > 50);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Pairs each text with the one seven lines on, wrapping at the end, so different
            // fields carry different texts.
            const QString &other = texts.at((i + 7) % texts.size());
            // The shapes put a text in the title alone, then in author and description under
            // another title, then in description with the other text as note and both texts as
            // tags, that last one with no link.
            cases.append({{}, u"www.youtube.com/watch"_qs, {}, texts.at(i), {}, {}});
            cases.append({texts.at(i), u"vimeo.com/1"_qs, texts.at(i), other, {}, {}});
            cases.append({{}, {}, texts.at(i), {}, other, QStringList{other, texts.at(i)}});
        }
        // as_const keeps the range loop from detaching the QList.
        for (const Case &c : std::as_const(cases)) {
            const auto fast = KeywordClassifier::classify(c.author, c.link, c.description, c.title, c.note, c.tags);
            const auto reference
                = ReferenceClassifier::classify(c.author, c.link, c.description, c.title, c.note, c.tags);
            // Only operator== is needed on the result; the message names both verdicts and the
            // full input.
            if (!(fast == reference))
                QFAIL(qPrintable(QStringLiteral("%1/%2 against %3/%4 for %5")
                                     .arg(ItemCategories::name(fast.category))
                                     .arg(fast.confidence)
                                     .arg(ItemCategories::name(reference.category))
                                     .arg(reference.confidence)
                                     .arg(describe(c))));
        }
    }

    void musicSources_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("music");
        // Besides the music hosts, the rows hold near misses: a video path on a host whose music
        // path counts, plain video pages, and a topic author with no spaces around the dash.
        const QList<std::tuple<const char *, QString, QString, bool>> rows = {
            {"youtube music", {}, u"music.youtube.com/watch"_qs, true},
            {"soundcloud", {}, u"soundcloud.com/a/b"_qs, true},
            {"spotify", {}, u"open.spotify.com/track/1"_qs, true},
            {"apple music", {}, u"music.apple.com/ru/album/x"_qs, true},
            {"yandex music", {}, u"music.yandex.ru/album/1"_qs, true},
            {"deezer", {}, u"www.deezer.com/track/1"_qs, true},
            {"bandcamp", {}, u"artist.bandcamp.com/track/x"_qs, true},
            {"zvuk", {}, u"zvuk.com/track/1"_qs, true},
            {"vk music", {}, u"vk.com/music/album/1"_qs, true},
            {"vk video", {}, u"vk.com/video-1_2"_qs, false},
            {"audiomack", {}, u"audiomack.com/x/song/y"_qs, true},
            {"suno", {}, u"suno.com/song/1"_qs, true},
            {"udio", {}, u"www.udio.com/songs/1"_qs, true},
            {"upper case link", {}, u"MUSIC.YOUTUBE.COM/watch"_qs, true},
            {"plain youtube", {}, u"www.youtube.com/watch"_qs, false},
            {"topic", u"Artist - Topic"_qs, {}, true},
            {"topic without spaces", u"Artist-Topic"_qs, {}, false},
            {"vevo", u"ArtistVEVO"_qs, {}, true},
        };
        for (const auto &[name, author, link, music] : rows)
            QTest::addRow("%s", name) << author << link << music;
    }
    void musicSources()
    {
        QFETCH(QString, author);
        QFETCH(QString, link);
        QFETCH(bool, music);
        QCOMPARE(KeywordClassifier::isMusicSource(author, link), music);
    }

    void categoryInfo_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        // Keys are lower-case built-in names, or 'custom:' followed by a title kept exactly as
        // written, spaces included, with the sparkles icon. Any other key, the empty one included,
        // has no info.
        QTest::addRow("built-in") << u"editing"_qs << true << u"Монтаж"_qs << u"scissors"_qs;
        QTest::addRow("second icon set") << u"filming"_qs << true << u"Съёмка и свет"_qs << u"camera_outlined"_qs;
        QTest::addRow("custom") << u"custom:Свадьбы"_qs << true << u"Свадьбы"_qs << u"sparkles"_qs;
        QTest::addRow("custom keeps spaces") << u"custom: a b "_qs << true << u" a b "_qs << u"sparkles"_qs;
        QTest::addRow("capital letter") << u"Editing"_qs << false << QString() << QString();
        QTest::addRow("unknown") << u"weddings"_qs << false << QString() << QString();
        QTest::addRow("empty") << QString() << false << QString() << QString();
    }
    void categoryInfo()
    {
        QFETCH(QString, key);
        QFETCH(bool, exists);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        const auto info = CategoryInfo::of(key);
        QCOMPARE(info.has_value(), exists);
        if (info) {
            QCOMPARE(info->title(), title);
            QCOMPARE(info->icon(), icon);
        }
    }

    void categoryTitleFollowsLanguage()
    {
        // Switches to English and back, since later tests compare Russian titles.
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(CategoryInfo::of(u"editing"_qs)->title(), u"Editing"_qs);
        L10n::resolve(QStringLiteral("ru"));
    }

    void videoCategory_data()
    {
        QTest::addColumn<QString>("categoryName");
        QTest::addColumn<QString>("customCategory");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        // A custom category overrides the built-in name for both title and icon. An unknown or
        // empty name gives no title and falls back to the sparkles icon.
        QTest::addRow("built-in") << u"sound"_qs << QString() << u"Музыка"_qs << u"waveform"_qs;
        QTest::addRow("custom wins") << u"sound"_qs << u"Свадьбы"_qs << u"Свадьбы"_qs << u"sparkles"_qs;
        QTest::addRow("unknown name") << u"nonsense"_qs << QString() << QString() << u"sparkles"_qs;
        QTest::addRow("unclassified") << QString() << QString() << QString() << u"sparkles"_qs;
    }
    void videoCategory()
    {
        QFETCH(QString, categoryName);
        QFETCH(QString, customCategory);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        Video video(u"https://example.com/v"_qs, std::nullopt);
        video.categoryName = categoryName;
        video.customCategory = customCategory;
        QCOMPARE(video.categoryTitle().value_or(QString()), title);
        QCOMPARE(video.categoryIcon(), icon);
    }
};

QTEST_GUILESS_MAIN(TestClassifier)
#include "tst_classifier.moc"
