#pragma once

#include "add/BulkAddModel.h"
#include "core/Link.h"
#include "services/metadata/Metadata.h"
#include "services/sorting/KeywordVerdict.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>
#include <qcorotask.h>

class AppServices;

// One open add sheet: the link found in the link field, the preview fetched for it, what the user
// chose (category, folders, note, favourite) and saving it all into the library. The sheet binds
// its fields to this and hands every edit back; the model tells it when to close, what to announce
// and when the link field wants the focus.
class AddSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    // The fields' texts; the sheet writes back every edit (the link field through edit()).
    Q_PROPERTY(QString linkText READ linkText NOTIFY linkTextChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)

    // output
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY linkChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY previewChanged)
    // The preview: a record built from the link and what the fetch brought.
    Q_PROPERTY(bool skeleton READ skeleton NOTIFY previewChanged)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY previewChanged)
    // The author (when known) and the source's name, joined by " · ".
    Q_PROPERTY(QString previewByline READ previewByline NOTIFY previewChanged)
    Q_PROPERTY(QString previewDescription READ previewDescription NOTIFY previewChanged)
    Q_PROPERTY(QString previewThumbnail READ previewThumbnail NOTIFY previewChanged)
    Q_PROPERTY(QString previewState READ previewState NOTIFY previewChanged)
    Q_PROPERTY(QString sourceIcon READ sourceIcon NOTIFY previewChanged)
    // Width over height, clamped to what the card shows: 0.75 to 16/9.
    Q_PROPERTY(double previewAspect READ previewAspect NOTIFY previewChanged)
    // The library's video with the link's canonical key, "" when none.
    Q_PROPERTY(QString existingId READ existingId NOTIFY existingChanged)

    Q_PROPERTY(QString chosenCategory READ chosenCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString suggestedCategory READ suggestedCategory NOTIFY categoryChanged)
    // The chosen key, else the suggested one, else "".
    Q_PROPERTY(QString categoryKey READ categoryKey NOTIFY categoryChanged)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY categoryChanged)
    Q_PROPERTY(QString categoryIcon READ categoryIcon NOTIFY categoryChanged)

    Q_PROPERTY(QStringList selectedFolders READ selectedFolders NOTIFY foldersChanged)
    // The library's folders in order, each { id, name, icon, count, selected }.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY foldersChanged)
    // "В папку «…»" while exactly one folder is selected, else "".
    Q_PROPERTY(QString folderHint READ folderHint NOTIFY foldersChanged)

    // A handed text with two or more videos in it opens the sheet as a list of them; the
    // category, the folders and the favourite mark are then shared by every link saved.
    Q_PROPERTY(bool listMode READ listMode NOTIFY listModeChanged)
    Q_PROPERTY(BulkAddModel *bulk READ bulk CONSTANT)
    // Whether saving would do anything now: a link, or in the list a checked row.
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit AddSheetModel(QObject *parent = nullptr);
    ~AddSheetModel() override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    [[nodiscard]] QString linkText() const { return m_linkText; }
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString &note);
    [[nodiscard]] bool favorite() const { return m_favorite; }
    void setFavorite(bool favorite);

    [[nodiscard]] bool hasLink() const { return m_link.has_value(); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool skeleton() const { return m_loading && !m_metadata; }
    [[nodiscard]] QString previewTitle() const;
    [[nodiscard]] QString previewByline() const;
    [[nodiscard]] QString previewDescription() const;
    [[nodiscard]] QString previewThumbnail() const;
    [[nodiscard]] QString previewState() const;
    [[nodiscard]] QString sourceIcon() const;
    [[nodiscard]] double previewAspect() const;
    [[nodiscard]] QString existingId() const;

    [[nodiscard]] QString chosenCategory() const { return m_chosen.value_or(QString()); }
    [[nodiscard]] QString suggestedCategory() const { return m_suggested.value_or(QString()); }
    [[nodiscard]] QString categoryKey() const;
    [[nodiscard]] QString categoryTitle() const;
    [[nodiscard]] QString categoryIcon() const;

    [[nodiscard]] QStringList selectedFolders() const { return m_selected; }
    [[nodiscard]] QVariantList folders() const;
    [[nodiscard]] QString folderHint() const;

    [[nodiscard]] bool listMode() const { return m_listMode; }
    [[nodiscard]] BulkAddModel *bulk() const { return m_bulk; }
    [[nodiscard]] bool canSave() const { return m_listMode ? m_bulk->checkedCount() > 0 : m_link.has_value(); }

    [[nodiscard]] const std::optional<Metadata> &metadata() const { return m_metadata; }
    [[nodiscard]] int generation() const { return m_generation; }
    void setDebounce(std::chrono::milliseconds delay) { m_debounce.setInterval(delay); }

    // The sheet's opening: a non-blank text is taken as handed over, else the clipboard quietly.
    Q_INVOKABLE void open(const QString &text);
    // A text handed to the sheet: the link goes into the link field, the words around it may
    // become the note, and the link is looked at at once. A text that names two or more videos
    // turns the sheet into the list of them instead.
    Q_INVOKABLE void setText(const QString &text);
    // An edit of the link field: the link is looked at after a pause in typing.
    Q_INVOKABLE void edit(const QString &text) { changed(text, false); }
    Q_INVOKABLE void changed(const QString &text, bool immediate);
    // The clipboard's text when it holds a link; quiet leaves out the notices.
    Q_INVOKABLE void pasteFromClipboard(bool quiet = false);
    // Does nothing without a link (or, in the list, a checked row); closes the sheet otherwise.
    Q_INVOKABLE void save();
    // The sheet closed: pending and running fetches change nothing any more.
    Q_INVOKABLE void close();

    // A category key, or "" to leave the choice to the program again.
    Q_INVOKABLE void chooseCategory(const QString &key);
    Q_INVOKABLE void toggleFolder(const QString &folderId);
    // A folder made from the sheet; a blank name makes nothing.
    Q_INVOKABLE void createFolder(const QString &name);

    // The card's size for the room it has: no taller than 280, and a portrait card no wider than
    // 280 × its ratio.
    Q_INVOKABLE static QSizeF previewSize(double available, double aspect);
    // The category the classifier's verdict suggests, when it is sure enough.
    [[nodiscard]] static std::optional<QString> suggestion(const KeywordVerdict &verdict);
    // What of a shared text around its link may become the note (empty when nothing may).
    [[nodiscard]] static QString noteCandidate(const QString &text, const QString &linkText);
    // What a preview brought, written into the video it was fetched for, so that the video is
    // complete from the start and the sorter only classifies it.
    static void copyPreview(Video &video, const Metadata &metadata);

Q_SIGNALS:
    void servicesChanged();
    void linkTextChanged();
    void noteChanged();
    void favoriteChanged();
    void linkChanged();
    void previewChanged();
    void existingChanged();
    void categoryChanged();
    void foldersChanged();
    void listModeChanged();
    void canSaveChanged();
    // For the sheet: announce this, close, put the focus into the link field.
    void notice(const QString &text, const QString &icon);
    void finished();
    void focusLinkField();

private:
    QCoro::Task<> load(Link link);
    void setLinkText(const QString &text);
    void setLink(std::optional<Link> link);
    void setLoading(bool loading);
    void setSuggested(std::optional<QString> key);
    void refreshExisting();
    void finish(const QString &text, const QString &icon);
    void saveList();

    QPointer<AppServices> m_services;
    QString m_linkText;
    QString m_note;
    bool m_favorite = false;
    std::optional<Link> m_link;
    std::optional<Metadata> m_metadata;
    // The link m_metadata was fetched for: the preview may go on showing it while a newer link
    // waits for its own, but only this link may be saved with it.
    std::optional<Link> m_metadataLink;
    bool m_loading = false;
    QTimer m_debounce;
    int m_generation = 0;
    bool m_closed = false;
    std::optional<QString> m_chosen;
    std::optional<QString> m_suggested;
    QStringList m_selected;
    QString m_existingId;
    QList<QMetaObject::Connection> m_connections;
    bool m_listMode = false;
    BulkAddModel *m_bulk = nullptr;
};
