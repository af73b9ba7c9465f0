#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <qcorotask.h>

class AppServices;
class Library;

// What the folder editor edits and how it saves: the name, the keyword rule as typed, the symbol
// and the categories whose videos the folder collects (in the order they were picked). The fields
// start from the folder when both inputs are set; a new folder starts empty with the plain folder
// symbol. Saving files the library's videos by every folder's rules again.
class FolderEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // Empty for a new folder.
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY folderIdChanged)

    // the fields
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString words READ words WRITE setWords NOTIFY wordsChanged)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)

    // output
    Q_PROPERTY(bool isNew READ isNew NOTIFY folderIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY folderIdChanged)
    // [{ name, icon }]: the symbols offered, in order.
    Q_PROPERTY(QVariantList symbols READ symbols CONSTANT)
    // [{ name, title, icon }]: every built-in category, in its order.
    Q_PROPERTY(QVariantList categoryChoices READ categoryChoices CONSTANT)

public:
    explicit FolderEditorModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QString folderId() const { return m_folderId; }
    void setFolderId(const QString &id);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString words() const { return m_words; }
    void setWords(const QString &words);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    [[nodiscard]] QStringList categories() const { return m_categories; }

    [[nodiscard]] bool isNew() const { return m_folderId.isEmpty(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QVariantList symbols() const;
    [[nodiscard]] QVariantList categoryChoices() const;

    // Adds the category at the end of the picked ones, or takes it out.
    Q_INVOKABLE void toggleCategory(const QString &name);
    // Creates or changes the folder and files the videos by the rules; false (and nothing done)
    // when the name is blank.
    Q_INVOKABLE bool save();

    // The keywords of the typed rule: split at every comma, trimmed, the empty pieces dropped.
    [[nodiscard]] static QStringList splitKeywords(const QString &text);
    // Puts every video, in library order, into the folders whose rules match it; nothing is taken
    // out. A large library is done a slice at a time, each told as one change, with the window
    // drawing in between; a small one is done before this returns.
    static QCoro::Task<> fileByRules(QPointer<Library> library);

Q_SIGNALS:
    void servicesChanged();
    void folderIdChanged();
    void nameChanged();
    void wordsChanged();
    void symbolChanged();
    void categoriesChanged();

private:
    // The fields from the folder, or empty for a new one.
    void load();
    [[nodiscard]] Library *library() const;

    QPointer<AppServices> m_services;
    QString m_folderId;
    QString m_name;
    QString m_words;
    QString m_symbol = QStringLiteral("folder");
    QStringList m_categories;
};
