#pragma once

#include "core/Link.h"
#include "core/Source.h"
#include "data/Library.h"
#include "services/metadata/Metadata.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class AppServices;

// The add sheet's list of many links: one row per video a handed text names, in the order the
// text names them, each with a check box. New links start checked, those the library holds
// already start unchecked. Previews come in the background, a few at a time; a row shows its
// link until its title arrives (and for good when none does). Saving adds or updates every
// checked row in one change of the library.
class BulkAddModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AddSheetModel")

    // output
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(int newCount READ newCount NOTIFY rowsChanged)
    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY checkedChanged)
    // "Найдено 6 ссылок, новых — 3".
    Q_PROPERTY(QString heading READ heading NOTIFY rowsChanged)
    // Said when the text held more links than the list takes, else "".
    Q_PROPERTY(QString capNote READ capNote NOTIFY rowsChanged)
    // "Сохранить {n}" with the number of checked rows.
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY checkedChanged)

public:
    enum Role : int {
        UrlRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        SourceNameRole,
        ExistingRole,
        CheckedRole,
        LoadingRole,
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    // The most rows one text makes: a text comes from outside (the clipboard, a file, another
    // program) and may hold any number of links.
    static constexpr int kMaxLinks = 1000;
    // The most of a text that is looked through; what lies beyond is not read.
    static constexpr qsizetype kMaxTextLength = 2'000'000;
    // Preview requests under way at once.
    static constexpr int kParallelFetches = 4;

    struct Found
    {
        QList<Link> links;
        QStringList keys;
        // The text named more videos than kMaxLinks, or was longer than kMaxTextLength.
        bool capped = false;
    };
    // The links of a text in text order, one per canonical key, at most kMaxLinks.
    [[nodiscard]] static Found extract(const QString &text);

    struct Saved
    {
        int added = 0;
        int updated = 0;
    };

    explicit BulkAddModel(QObject *parent = nullptr);
    ~BulkAddModel() override;

    void setServices(AppServices *services);

    // Fills the list and starts the previews; any list before is dropped with its previews.
    void setLinks(const Found &found);
    // Adds every checked new row with the shared choices (the note aside) and files every checked
    // row the library holds already into the chosen folders, all in one change of the library.
    Saved save(const AddOptions &shared);
    // The sheet closed: no further preview is asked for, and what running ones bring is dropped.
    void close();

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] int newCount() const;
    [[nodiscard]] int checkedCount() const { return m_checked; }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString capNote() const;
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] bool capped() const { return m_capped; }
    // Previews asked for and not yet answered.
    [[nodiscard]] int fetching() const { return m_running; }
    [[nodiscard]] const Link &link(int row) const { return m_rows.at(row).link; }
    [[nodiscard]] const std::optional<Metadata> &metadata(int row) const { return m_rows.at(row).metadata; }

    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void setChecked(int row, bool checked);
    Q_INVOKABLE void checkAll();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void rowsChanged();
    void checkedChanged();

private:
    struct Row
    {
        Link link;
        QString key;
        QString url;
        Source source = Source::web;
        std::optional<Metadata> metadata;
        bool existing = false;
        bool checked = true;
        bool loading = true;
    };

    QCoro::Task<> fetchNext(int generation);
    void refreshExisting();
    void countChecked();
    [[nodiscard]] QString title(const Row &row) const;

    QPointer<AppServices> m_services;
    std::vector<Row> m_rows;
    bool m_capped = false;
    int m_checked = 0;
    // The next row whose preview is to be asked for.
    int m_next = 0;
    int m_running = 0;
    // Counts lists; a preview for a list that is gone changes nothing.
    int m_generation = 0;
    bool m_closed = false;
    QList<QMetaObject::Connection> m_connections;
};
