#include "folders/FolderEditorModel.h"

#include "app/AppServices.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "data/Library.h"
#include "theme/KavrelIcons.h"

#include <QDeadlineTimer>
#include <array>
#include <chrono>
#include <qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// The symbols a folder is offered in the editor, in this order, with the words a screen reader
// says for each.
struct Symbol
{
    const char *name;
    QString (*label)();
};
const std::array<Symbol, 18> kSymbols = {{
    {"folder", [] { return tr(QStringLiteral("Папка")); }},
    {"heart", [] { return tr(QStringLiteral("Сердце")); }},
    {"star", [] { return tr(QStringLiteral("Звезда")); }},
    {"film", [] { return tr(QStringLiteral("Плёнка")); }},
    {"sparkles", [] { return tr(QStringLiteral("Искры")); }},
    {"scissors", [] { return tr(QStringLiteral("Ножницы")); }},
    {"camera.filters", [] { return tr(QStringLiteral("Фильтры")); }},
    {"waveform", [] { return tr(QStringLiteral("Звуковая волна")); }},
    {"music.note", [] { return tr(QStringLiteral("Нота")); }},
    {"lightbulb", [] { return tr(QStringLiteral("Лампочка")); }},
    {"bookmark", [] { return tr(QStringLiteral("Закладка")); }},
    {"flame", [] { return tr(QStringLiteral("Пламя")); }},
    {"paintbrush", [] { return tr(QStringLiteral("Кисть")); }},
    {"camera", [] { return tr(QStringLiteral("Камера")); }},
    {"person.2", [] { return tr(QStringLiteral("Люди")); }},
    {"airplane", [] { return tr(QStringLiteral("Самолёт")); }},
    {"gamecontroller", [] { return tr(QStringLiteral("Геймпад")); }},
    {"graduationcap", [] { return tr(QStringLiteral("Учёба")); }},
}};

// The longest the rules pass holds the window at a time.
constexpr auto kSlice = 8ms;
// How many videos go between two looks at the clock.
constexpr qsizetype kCheckEvery = 64;

} // namespace

FolderEditorModel::FolderEditorModel(QObject *parent) : QObject(parent) { }

Library *FolderEditorModel::library() const
{
    return m_services ? m_services->library() : nullptr;
}

void FolderEditorModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
    load();
}

void FolderEditorModel::setFolderId(const QString &id)
{
    if (m_folderId == id)
        return;
    m_folderId = id;
    Q_EMIT folderIdChanged();
    load();
}

void FolderEditorModel::load()
{
    const Library *lib = library();
    const Folder *folder = lib && !m_folderId.isEmpty() ? lib->folder(m_folderId) : nullptr;
    setName(folder ? folder->name : QString());
    setWords(folder ? folder->autoKeywords.join(QStringLiteral(", ")) : QString());
    setSymbol(folder && !folder->symbol.isEmpty() ? folder->symbol : QStringLiteral("folder"));
    QStringList categories;
    if (folder)
        for (const QString &name : folder->autoCategories)
            if (!categories.contains(name))
                categories.append(name);
    if (m_categories != categories) {
        m_categories = categories;
        Q_EMIT categoriesChanged();
    }
}

void FolderEditorModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void FolderEditorModel::setWords(const QString &words)
{
    if (m_words == words)
        return;
    m_words = words;
    Q_EMIT wordsChanged();
}

void FolderEditorModel::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    Q_EMIT symbolChanged();
}

QString FolderEditorModel::title() const
{
    return isNew() ? ::tr(QStringLiteral("Новая папка")) : ::tr(QStringLiteral("Папка"));
}

QVariantList FolderEditorModel::symbols() const
{
    QVariantList out;
    for (const Symbol &symbol : kSymbols) {
        const QString name = QString::fromLatin1(symbol.name);
        out.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("icon"), KavrelIcons::symbol(name)},
            {QStringLiteral("label"), symbol.label()}});
    }
    return out;
}

QVariantList FolderEditorModel::categoryChoices() const
{
    QVariantList out;
    for (const ItemCategory category : ItemCategories::all())
        out.append(QVariantMap{{QStringLiteral("name"), ItemCategories::name(category)},
            {QStringLiteral("title"), ItemCategories::title(category)},
            {QStringLiteral("icon"), ItemCategories::icon(category)}});
    return out;
}

void FolderEditorModel::toggleCategory(const QString &name)
{
    if (!m_categories.removeOne(name))
        m_categories.append(name);
    Q_EMIT categoriesChanged();
}

QStringList FolderEditorModel::splitKeywords(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(u',')) {
        const QString keyword = piece.trimmed();
        if (!keyword.isEmpty())
            out.append(keyword);
    }
    return out;
}

bool FolderEditorModel::save()
{
    const QString name = m_name.trimmed();
    Library *lib = library();
    if (name.isEmpty() || !lib)
        return false;
    // The folder's new rules and the videos they file are told as one change when the library is
    // looked through within one slice, as most are.
    Library::Batch batch(*lib);
    const QString id = isNew() ? lib->createFolder(name, m_symbol)->id : m_folderId;
    // A folder deleted elsewhere while the editor was open is not there to change.
    lib->editFolder(id, [&](Folder &folder) {
        folder.name = name;
        folder.symbol = m_symbol;
        folder.autoKeywords = splitKeywords(m_words);
        folder.autoCategories = m_categories;
    });
    fileByRules(lib); // goes on by itself when the library is large
    return true;
}

QCoro::Task<> FolderEditorModel::fileByRules(QPointer<Library> library)
{
    if (!library)
        co_return;
    // Looking is done in slices and touches nothing; filing is one change at the end. Filing slice
    // by slice would have every view that counts folders count the whole library again after each
    // slice. By id, so that videos deleted meanwhile are passed over and ones added meanwhile
    // (which file themselves as they come) are not waited for.
    QStringList ids;
    ids.reserve(qsizetype(library->videos().size()));
    for (const auto &video : library->videos())
        ids.append(video->id);
    QStringList matching;
    qsizetype next = 0;
    while (next < ids.size()) {
        const QDeadlineTimer deadline(kSlice, Qt::PreciseTimer);
        for (qsizetype n = 0; next < ids.size(); ++next, ++n) {
            if (n > 0 && n % kCheckEvery == 0 && deadline.hasExpired())
                break;
            const Video *video = library->byId(ids[next]);
            if (!video)
                continue;
            // A copy shares the record's texts, so it costs a few counters.
            Video probe = *video;
            library->applyFolderRules(probe);
            if (probe.folderIds.size() != video->folderIds.size())
                matching.append(ids[next]);
        }
        if (next >= ids.size())
            break;
        // The window draws and answers between two slices.
        co_await QCoro::sleepFor(0ms);
        if (!library)
            co_return;
    }
    Library::Batch batch(*library);
    for (const QString &id : std::as_const(matching)) {
        Video *video = library->editable(library->byId(id));
        if (!video)
            continue;
        const qsizetype before = video->folderIds.size();
        library->applyFolderRules(*video);
        if (video->folderIds.size() != before)
            library->changed(video, VideoField::folders);
    }
}
