/*
 * Holds the classifier's fixed keyword table and turns it into match terms. entries() builds the
 * table of categories and their keyword lists once, on first call, in a function-local static.
 * terms() walks that table once, passes each keyword through parse, and caches the flat result the
 * same way, so it inherits the table's order. Each category appears in a single entry, so its
 * terms come out as one contiguous run, and ReferenceClassifier's per-category loop depends on
 * that to sum and cap a category's hits together.
 */
#include "services/sorting/KeywordLexicon.h"

#include "core/Fmt.h"

// A leading "=" asks for the whole word, a space makes a phrase found anywhere in the text, and
// every other keyword is the beginning of a word. Words are compared after folding.

const std::vector<KeywordLexicon::Entry> &KeywordLexicon::entries()
{
    // A function-local static is initialized by C++ once, and thread-safely, the first time any
    // caller reaches this line; every later call returns the same vector. Entry order is the order
    // categories are tested in, so within one field it decides which category enters the score
    // list first. A keyword may sit under two categories: "кинематограф" is listed under both
    // filming and cinema, so "кинематографист" scores for both. Inside one category overlapping
    // keywords are separate hits: a text with "whip pan" hits the phrase "whip pan" and also the
    // prefix "whip", counting twice for transitions.
    static const std::vector<Entry> lexicon = {
        {ItemCategory::editing,
            {u"монтаж"_qs, u"монтир"_qs, u"смонтир"_qs, u"склейк"_qs, u"склеи"_qs, u"нарезк"_qs, u"jump cut"_qs,
                u"джамп кат"_qs, u"=edit"_qs, u"editing"_qs, u"editor"_qs, u"premiere"_qs, u"davinci"_qs, u"resolve"_qs,
                u"final cut"_qs, u"capcut"_qs, u"таймлайн"_qs, u"timeline"_qs, u"speed ramp"_qs, u"speedramp"_qs,
                u"спидрамп"_qs, u"slow motion"_qs, u"слоумо"_qs, u"slowmo"_qs, u"velocity"_qs, u"мультикам"_qs,
                u"=cut"_qs, u"кат"_qs, u"ритм"_qs, u"rhythm"_qs, u"pacing"_qs}},
        {ItemCategory::transitions,
            {u"переход"_qs, u"transition"_qs, u"glitch"_qs, u"глитч"_qs, u"whip pan"_qs, u"whip"_qs,
                u"zoom transition"_qs, u"seamless"_qs, u"бесшовн"_qs, u"match cut"_qs, u"мэтч кат"_qs, u"morph"_qs,
                u"морф"_qs, u"вспышк"_qs, u"light leak"_qs, u"=flash"_qs}},
        {ItemCategory::color,
            {u"цветокор"_qs, u"цветокоррекц"_qs, u"грейд"_qs, u"color grad"_qs, u"colour grad"_qs,
                u"color correction"_qs, u"=lut"_qs, u"=luts"_qs, u"=лут"_qs, u"teal"_qs, u"тил"_qs, u"=hsl"_qs,
                u"кривые"_qs, u"curves"_qs, u"rec709"_qs, u"film look"_qs, u"палитр"_qs, u"цветов"_qs, u"=log"_qs,
                u"slog"_qs, u"контраст"_qs, u"contrast"_qs, u"насыщенн"_qs, u"saturation"_qs}},
        {ItemCategory::motion,
            {u"after effects"_qs, u"афтер"_qs, u"моушн"_qs, u"motion design"_qs, u"motion graphic"_qs, u"=vfx"_qs,
                u"визуальн"_qs, u"композит"_qs, u"compositing"_qs, u"=3d"_qs, u"blender"_qs, u"cinema 4d"_qs,
                u"=c4d"_qs, u"houdini"_qs, u"keyframe"_qs, u"ключев кадр"_qs, u"трекинг"_qs, u"tracking"_qs,
                u"ротоскоп"_qs, u"rotoscop"_qs, u"particles"_qs, u"частиц"_qs, u"хромакей"_qs, u"green screen"_qs,
                u"зелен"_qs, u"=cgi"_qs, u"render"_qs, u"рендер"_qs, u"unreal"_qs, u"анимац"_qs, u"animation"_qs,
                u"animated"_qs}},
        {ItemCategory::sound,
            {u"звук"_qs, u"sound"_qs, u"=sfx"_qs, u"саунд"_qs, u"sound design"_qs, u"музык"_qs, u"music"_qs, u"=бит"_qs,
                u"beat"_qs, u"=трек"_qs, u"треки"_qs, u"микс"_qs, u"=mix"_qs, u"mastering"_qs, u"мастеринг"_qs,
                u"песн"_qs, u"song"_qs, u"audio"_qs, u"аудио"_qs, u"голос"_qs, u"voice"_qs, u"плейлист"_qs,
                u"playlist"_qs, u"lofi"_qs, u"remix"_qs, u"ремикс"_qs}},
        {ItemCategory::filming,
            {u"съемк"_qs, u"снима"_qs, u"снять"_qs, u"камер"_qs, u"camera"_qs, u"объектив"_qs, u"lens"_qs, u"=свет"_qs,
                u"lighting"_qs, u"освещ"_qs, u"светов"_qs, u"gimbal"_qs, u"стабилиз"_qs, u"дрон"_qs, u"drone"_qs,
                u"=fpv"_qs, u"композици"_qs, u"composition"_qs, u"фокус"_qs, u"focus"_qs, u"=iso"_qs, u"выдержк"_qs,
                u"shutter"_qs, u"sony"_qs, u"canon"_qs, u"blackmagic"_qs, u"komodo"_qs, u"arri"_qs, u"кинематограф"_qs,
                u"cinematograph"_qs, u"оператор"_qs, u"=dop"_qs, u"штатив"_qs, u"tripod"_qs, u"кадрирован"_qs,
                u"framing"_qs}},
        {ItemCategory::tutorials,
            {u"урок"_qs, u"туториал"_qs, u"tutorial"_qs, u"how to"_qs, u"как сделать"_qs, u"как снять"_qs,
                u"как смонтировать"_qs, u"курс"_qs, u"course"_qs, u"обучени"_qs, u"learn"_qs, u"guide"_qs, u"гайд"_qs,
                u"разбор"_qs, u"breakdown"_qs, u"tips"_qs, u"совет"_qs, u"лайфхак"_qs, u"lifehack"_qs, u"hack"_qs,
                u"explained"_qs, u"объясн"_qs, u"masterclass"_qs, u"шаг за шагом"_qs, u"step by step"_qs,
                u"для новичк"_qs, u"beginner"_qs, u"инструкц"_qs}},
        {ItemCategory::cinema,
            {u"фильм"_qs, u"film"_qs, u"movie"_qs, u"=кино"_qs, u"кинематограф"_qs, u"трейлер"_qs, u"trailer"_qs,
                u"short film"_qs, u"короткометраж"_qs, u"мультфильм"_qs, u"мульт"_qs, u"cartoon"_qs, u"сцена"_qs,
                u"scene"_qs, u"режисс"_qs, u"director"_qs, u"сериал"_qs, u"series"_qs, u"open movie"_qs, u"тизер"_qs,
                u"teaser"_qs, u"pixar"_qs, u"netflix"_qs, u"кинотеатр"_qs}},
        {ItemCategory::musicVideos,
            {u"клип"_qs, u"music video"_qs, u"official video"_qs, u"official music"_qs, u"=mv"_qs, u"videoclip"_qs,
                u"видеоклип"_qs, u"lyric video"_qs, u"концерт"_qs, u"concert"_qs, u"live performance"_qs,
                u"выступлен"_qs}},
        {ItemCategory::ads,
            {u"реклам"_qs, u"commercial"_qs, u"advert"_qs, u"=ad"_qs, u"=ads"_qs, u"promo"_qs, u"промо"_qs, u"бренд"_qs,
                u"brand"_qs, u"маркетинг"_qs, u"marketing"_qs, u"product video"_qs, u"спонсор"_qs, u"sponsor"_qs,
                u"интеграц"_qs, u"кампани"_qs, u"campaign"_qs}},
        {ItemCategory::inspiration,
            {u"вдохновен"_qs, u"inspiration"_qs, u"inspiring"_qs, u"aesthetic"_qs, u"эстетик"_qs, u"moodboard"_qs,
                u"мудборд"_qs, u"референс"_qs, u"reference"_qs, u"cinematic"_qs, u"атмосфер"_qs, u"=vibe"_qs,
                u"вайб"_qs, u"=art"_qs, u"=арт"_qs, u"искусств"_qs, u"красот"_qs, u"beautiful"_qs}},
        {ItemCategory::humor,
            {u"юмор"_qs, u"смешн"_qs, u"прикол"_qs, u"=мем"_qs, u"мемы"_qs, u"meme"_qs, u"funny"_qs, u"comedy"_qs,
                u"комеди"_qs, u"шутк"_qs, u"joke"_qs, u"пранк"_qs, u"prank"_qs, u"ржак"_qs, u"угар"_qs, u"sketch"_qs,
                u"скетч"_qs, u"=lol"_qs}},
        {ItemCategory::people,
            {u"интервью"_qs, u"interview"_qs, u"подкаст"_qs, u"podcast"_qs, u"влог"_qs, u"vlog"_qs, u"=блог"_qs,
                u"блогер"_qs, u"blog"_qs, u"разговор"_qs, u"беседа"_qs, u"=talk"_qs, u"мнение"_qs, u"opinion"_qs,
                u"реакци"_qs, u"reaction"_qs, u"стрим"_qs, u"stream"_qs}},
        {ItemCategory::travel,
            {u"путешеств"_qs, u"travel"_qs, u"=trip"_qs, u"поездк"_qs, u"=тур"_qs, u"=tour"_qs, u"=горы"_qs,
                u"горах"_qs, u"mountain"_qs, u"=море"_qs, u"=sea"_qs, u"beach"_qs, u"пляж"_qs, u"природ"_qs,
                u"nature"_qs, u"=лес"_qs, u"лесу"_qs, u"forest"_qs, u"город"_qs, u"city"_qs, u"отпуск"_qs,
                u"vacation"_qs, u"hiking"_qs, u"поход"_qs, u"закат"_qs, u"sunset"_qs, u"landscape"_qs, u"пейзаж"_qs,
                u"океан"_qs, u"ocean"_qs, u"остров"_qs, u"island"_qs}},
        {ItemCategory::food,
            {u"=еда"_qs, u"еду"_qs, u"food"_qs, u"рецепт"_qs, u"recipe"_qs, u"приготов"_qs, u"готовим"_qs,
                u"готовлю"_qs, u"cooking"_qs, u"кухн"_qs, u"kitchen"_qs, u"ресторан"_qs, u"restaurant"_qs, u"вкусн"_qs,
                u"delicious"_qs, u"блюд"_qs, u"=dish"_qs, u"выпечк"_qs, u"baking"_qs, u"кофе"_qs, u"coffee"_qs,
                u"десерт"_qs, u"dessert"_qs, u"завтрак"_qs, u"breakfast"_qs, u"ужин"_qs, u"dinner"_qs}},
        {ItemCategory::style,
            {u"=мода"_qs, u"моды"_qs, u"fashion"_qs, u"стиль"_qs, u"style"_qs, u"outfit"_qs, u"=образ"_qs, u"образы"_qs,
                u"одежд"_qs, u"clothes"_qs, u"макияж"_qs, u"makeup"_qs, u"beauty"_qs, u"бьюти"_qs, u"skincare"_qs,
                u"уход за"_qs, u"прическ"_qs, u"hairstyle"_qs, u"маникюр"_qs, u"nails"_qs, u"lookbook"_qs,
                u"груминг"_qs}},
        {ItemCategory::sport,
            {u"спорт"_qs, u"sport"_qs, u"футбол"_qs, u"football"_qs, u"soccer"_qs, u"баскетбол"_qs, u"basketball"_qs,
                u"трениров"_qs, u"workout"_qs, u"fitness"_qs, u"фитнес"_qs, u"=gym"_qs, u"=зал"_qs, u"=бег"_qs,
                u"running"_qs, u"йога"_qs, u"yoga"_qs, u"бокс"_qs, u"boxing"_qs, u"=ufc"_qs, u"=mma"_qs, u"скейт"_qs,
                u"skate"_qs, u"сноуборд"_qs, u"snowboard"_qs, u"серф"_qs, u"surf"_qs, u"велосипед"_qs, u"cycling"_qs}},
        {ItemCategory::ai,
            {u"=ai"_qs, u"=ии"_qs, u"нейросет"_qs, u"нейронк"_qs, u"нейро"_qs, u"neural"_qs, u"chatgpt"_qs, u"=gpt"_qs,
                u"openai"_qs, u"midjourney"_qs, u"миджорни"_qs, u"stable diffusion"_qs, u"=sora"_qs, u"claude"_qs,
                u"anthropic"_qs, u"gemini"_qs, u"=llm"_qs, u"=llms"_qs, u"искусственн"_qs,
                u"artificial intelligence"_qs, u"machine learning"_qs, u"машинн обучен"_qs, u"машинное обучение"_qs,
                u"deepfake"_qs, u"дипфейк"_qs, u"runway"_qs, u"=kling"_qs, u"elevenlabs"_qs, u"heygen"_qs, u"=pika"_qs,
                u"=flux"_qs, u"comfyui"_qs, u"=dalle"_qs, u"copilot"_qs, u"perplexity"_qs, u"deepseek"_qs, u"=grok"_qs,
                u"промпт"_qs, u"prompt"_qs, u"генератив"_qs, u"generative"_qs, u"сгенерир"_qs, u"generated"_qs,
                u"=агент"_qs, u"agents"_qs, u"автоматизац"_qs, u"automation"_qs, u"=n8n"_qs, u"=api"_qs}},
        {ItemCategory::tech,
            {u"обзор"_qs, u"review"_qs, u"unboxing"_qs, u"распаковк"_qs, u"iphone"_qs, u"android"_qs, u"смартфон"_qs,
                u"smartphone"_qs, u"гаджет"_qs, u"gadget"_qs, u"=tech"_qs, u"технолог"_qs, u"technology"_qs,
                u"ноутбук"_qs, u"laptop"_qs, u"macbook"_qs, u"компьютер"_qs, u"computer"_qs, u"=код"_qs, u"coding"_qs,
                u"программир"_qs, u"programming"_qs, u"разработк"_qs, u"developer"_qs, u"=pc"_qs, u"=apple"_qs,
                u"samsung"_qs, u"приложени"_qs, u"=app"_qs, u"=apps"_qs, u"software"_qs, u"=софт"_qs, u"=ios"_qs,
                u"=macos"_qs, u"windows"_qs, u"=linux"_qs, u"процессор"_qs, u"=chip"_qs, u"робот"_qs, u"robot"_qs,
                u"=vr"_qs, u"vision pro"_qs, u"электромоб"_qs, u"tesla"_qs, u"стартап"_qs, u"startup"_qs, u"=it"_qs}},
        {ItemCategory::games,
            {u"=игра"_qs, u"=игры"_qs, u"игров"_qs, u"game"_qs, u"gaming"_qs, u"gameplay"_qs, u"геймплей"_qs,
                u"minecraft"_qs, u"fortnite"_qs, u"=gta"_qs, u"=cs2"_qs, u"dota"_qs, u"playstation"_qs, u"=ps5"_qs,
                u"xbox"_qs, u"nintendo"_qs, u"speedrun"_qs, u"киберспорт"_qs, u"esports"_qs}},
        {ItemCategory::animals,
            {u"=кот"_qs, u"=кота"_qs, u"=коты"_qs, u"котик"_qs, u"кошк"_qs, u"=cat"_qs, u"=cats"_qs, u"kitten"_qs,
                u"собак"_qs, u"=пес"_qs, u"щенк"_qs, u"=dog"_qs, u"=dogs"_qs, u"puppy"_qs, u"животн"_qs, u"animal"_qs,
                u"=pet"_qs, u"=pets"_qs, u"питомц"_qs, u"птиц"_qs, u"=bird"_qs, u"лошад"_qs, u"horse"_qs, u"зоопарк"_qs,
                u"=zoo"_qs, u"wildlife"_qs}},
        {ItemCategory::documents,
            {u"документ"_qs, u"document"_qs, u"=pdf"_qs, u"договор"_qs, u"contract"_qs, u"=счет"_qs, u"invoice"_qs,
                u"бриф"_qs, u"brief"_qs, u"сценари"_qs, u"script"_qs, u"презентац"_qs, u"presentation"_qs, u"смета"_qs,
                u"резюме"_qs, u"resume"_qs, u"отчет"_qs, u"report"_qs, u"таблиц"_qs, u"spreadsheet"_qs, u"техзадани"_qs,
                u"=тз"_qs}},
        {ItemCategory::screenshots, {u"скриншот"_qs, u"screenshot"_qs, u"снимок экрана"_qs, u"screen shot"_qs}},
    };
    // Returned by reference: the vector lives until the program exits, and callers read it without
    // copying.
    return lexicon;
}

// Turns one keyword as written into a Term. "=edit" gives a word term "edit", which matches the
// word edit but not edited. "jump cut" gives a phrase term. "монтаж" gives a prefix term, which
// also matches монтажа or монтажный.
KeywordLexicon::Term KeywordLexicon::parse(const QString &keyword, ItemCategory category)
{
    // The same Fmt::fold that ReferenceClassifier applies to field text, so stored term text and
    // text being searched are compared in one form.
    const QString folded = Fmt::fold(keyword);
    // The "=" test runs before the space test, so the marker decides the kind whenever it is
    // present; mid(1) drops just that one character and keeps the rest.
    if (folded.startsWith(u'='))
        return {TermKind::word, folded.mid(1), category};
    // Any space anywhere makes a phrase. The whole folded keyword, spaces included, is kept for a
    // substring search over the folded field, so "step by step" is never split into words.
    if (folded.contains(u' '))
        return {TermKind::phrase, folded, category};
    // Everything else is a prefix, hit by any word that begins with it: "урок" hits "уроки" and
    // "уроками" as well as "урок".
    return {TermKind::prefix, folded, category};
}

// Builds the flattened term list the classifiers scan. The lambda runs once, during the static's
// initialization, and its call to entries() initializes that table first if no one has asked for
// it yet.
const std::vector<KeywordLexicon::Term> &KeywordLexicon::terms()
{
    static const std::vector<Term> parsed = [] {
        // Entries are walked in order and keywords in the order written, so terms keep lexicon
        // order and each category's terms stay adjacent. Nothing drops duplicates across
        // categories, so "кинематограф" yields two terms, one for each of its categories.
        std::vector<Term> list;
        for (const Entry &entry : entries())
            for (const QString &keyword : entry.keywords)
                list.push_back(parse(keyword, entry.category));
        return list;
    }();
    return parsed;
}
