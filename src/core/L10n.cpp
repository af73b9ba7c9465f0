/*
 * The process-wide interface language is held in one atomic value, and Russian source texts are
 * translated through a tab-separated table read once from a resource. resolve chooses the language
 * from a stored setting or a system locale name and signals the notifier only when the language
 * changes. tr, trf and translate all go through translateIn, which falls back to the Russian text
 * when the table has no line or no rendering for it. Month names and locale-code normalisation
 * serve date formatting and language detection.
 */
#include "core/L10n.h"

#include "core/LanguageNotifier.h"
#include "core/Log.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <atomic>

namespace {

// ru is 0, so the language is Russian until resolve is first called.
enum Lang : int { ru, en, uk };

// Formatters may run off the UI thread; the language is one word that the setting replaces whole.
std::atomic<int> g_language{ru};

// The table is data a translator edits (src/core/translations.tsv), compiled in as a resource.
struct Table
{
    QList<L10n::Entry> entries;
    QHash<QString, qsizetype> index;
};

// Blank lines and lines starting with "#" are ignored, and the first remaining line is taken as
// the header. Every later line needs exactly three tab-separated columns: Russian, English,
// Ukrainian. A missing resource leaves the table empty, so every text stays Russian.
Table loadTable()
{
    Table table;
    QFile file(QStringLiteral(":/kavrel/translations.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "Kavrel: the translation table is missing";
        return table;
    }
    const QString text = QString::fromUtf8(file.readAll());
    bool header = true;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        // Strips the carriage return left by Windows line endings, so the last column does not
        // keep it.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const auto columns = line.split(u'\t');
        // A line with the wrong number of columns is dropped. A repeated Russian key keeps its
        // first line and drops the rest.
        if (columns.size() != 3 || table.index.contains(columns[0].toString())) {
            qCWarning(lcApp) << "Kavrel: translation line" << lineNumber << "skipped";
            continue;
        }
        // The index stores each line's position in entries, so table() can return the lines in
        // file order.
        table.index.insert(columns[0].toString(), table.entries.size());
        table.entries.append({columns[0].toString(), columns[1].toString(), columns[2].toString()});
    }
    return table;
}

const Table &theTable()
{
    // Loaded on first use; a function-local static is initialised once, even when several threads
    // call at the same time.
    static const Table table = loadTable();
    return table;
}

int langFromCode(const QString &code)
{
    if (code == u"en")
        return en;
    if (code == u"uk")
        return uk;
    // Any other code, including an unknown one, falls back to Russian.
    return ru;
}

QString codeOf(int lang)
{
    switch (lang) {
    case en: return QStringLiteral("en");
    case uk: return QStringLiteral("uk");
    default: return QStringLiteral("ru");
    }
}

QString translateIn(const QString &text, int lang)
{
    // Russian is the source language, so its text is returned with no lookup.
    if (lang == ru)
        return text;
    const Table &table = theTable();
    const auto found = table.index.constFind(text);
    if (found == table.index.constEnd())
        return text;
    const L10n::Entry &entry = table.entries[*found];
    // For Ukrainian, an empty uk column falls back to English and then to the Russian text: a line
    // with "Editing" in English and nothing in Ukrainian shows "Editing" in Ukrainian.
    if (lang == uk && !entry.uk.isEmpty())
        return entry.uk;
    return entry.en.isEmpty() ? text : entry.en;
}

} // namespace

QString tr(const QString &text)
{
    return translateIn(text, g_language.load(std::memory_order_relaxed));
}

QString trf(const QString &text, const QList<std::pair<QString, QString>> &values)
{
    QString out = tr(text);
    for (const auto &[name, value] : values)
        out.replace(u'{' + name + u'}', value);
    return out;
}

void L10n::resolve(const std::optional<QString> &setting)
{
    resolve(setting, QLocale::system().name());
}

void L10n::resolve(const std::optional<QString> &setting, const QString &systemLocaleName)
{
    QString code;
    // Traced examples: setting "de" is not supported, so the system locale decides. "be_BY" gives
    // "be", which is mapped to ru. "de_DE" gives "de", which becomes en. "C" gives "c", which also
    // becomes en.
    if (setting && isSupported(*setting)) {
        code = *setting;
    } else {
        code = languageCode(systemLocaleName);
        if (code == u"be" || code == u"kk")
            code = QStringLiteral("ru");
        else if (!isSupported(code))
            code = QStringLiteral("en");
    }
    const int language = langFromCode(code);
    // exchange returns the previous language, so calling resolve again with the same language
    // emits nothing. The signal is emitted on the calling thread.
    if (g_language.exchange(language, std::memory_order_relaxed) != language)
        Q_EMIT notifier()->languageChanged();
}

LanguageNotifier *L10n::notifier()
{
    // Never deleted: listeners may still disconnect from it while the process ends.
    static auto *const notifier = new LanguageNotifier;
    return notifier;
}

QString L10n::language()
{
    return codeOf(g_language.load(std::memory_order_relaxed));
}

bool L10n::isSlavic()
{
    return g_language.load(std::memory_order_relaxed) != en;
}

bool L10n::isSupported(const QString &code)
{
    return code == u"ru" || code == u"en" || code == u"uk";
}

QString L10n::languageCode(const QString &localeName)
{
    qsizetype end = 0;
    // The scan stops at the first character that is not a letter ("_", "-", "."): "be-BY" gives
    // "be", "iw_IL" gives "iw" and then "he". An empty name gives an empty code.
    while (end < localeName.size() && localeName[end].isLetter())
        ++end;
    const QString code = localeName.left(end).toLower();
    // The registry's deprecated two-letter subtags and their preferred values. The three-letter
    // ones never reach a locale name in practice.
    static const QHash<QString, QString> preferred = {
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    return preferred.value(code, code);
}

const QStringList &L10n::monthNames()
{
    return monthNames(language());
}

const QStringList &L10n::monthNames(const QString &language)
{
    // The lists are function statics, so the references returned stay valid for the whole process.
    static const QStringList russian = {
        QStringLiteral("января"),
        QStringLiteral("февраля"),
        QStringLiteral("марта"),
        QStringLiteral("апреля"),
        QStringLiteral("мая"),
        QStringLiteral("июня"),
        QStringLiteral("июля"),
        QStringLiteral("августа"),
        QStringLiteral("сентября"),
        QStringLiteral("октября"),
        QStringLiteral("ноября"),
        QStringLiteral("декабря"),
    };
    static const QStringList ukrainian = {
        QStringLiteral("січня"),
        QStringLiteral("лютого"),
        QStringLiteral("березня"),
        QStringLiteral("квітня"),
        QStringLiteral("травня"),
        QStringLiteral("червня"),
        QStringLiteral("липня"),
        QStringLiteral("серпня"),
        QStringLiteral("вересня"),
        QStringLiteral("жовтня"),
        QStringLiteral("листопада"),
        QStringLiteral("грудня"),
    };
    static const QStringList english = {
        QStringLiteral("January"),
        QStringLiteral("February"),
        QStringLiteral("March"),
        QStringLiteral("April"),
        QStringLiteral("May"),
        QStringLiteral("June"),
        QStringLiteral("July"),
        QStringLiteral("August"),
        QStringLiteral("September"),
        QStringLiteral("October"),
        QStringLiteral("November"),
        QStringLiteral("December"),
    };
    if (language == u"ru")
        return russian;
    if (language == u"uk")
        return ukrainian;
    // Any code other than ru and uk gets the English names.
    return english;
}

const QList<L10n::Entry> &L10n::table()
{
    return theTable().entries;
}

QString L10n::translate(const QString &text, const QString &language)
{
    // An unknown code maps to Russian here, so the text comes back unchanged.
    return translateIn(text, langFromCode(language));
}
