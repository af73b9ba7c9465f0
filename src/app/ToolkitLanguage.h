#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

// The toolkit's own texts (the file dialogs, standard buttons, the text fields' menus) and its
// number and date formats follow the language the interface resolved to, not the system's: a
// Russian interface on an English system gets Russian file dialogs. Follows every language change.
// One per application, made after the application object.
class ToolkitLanguage : public QObject
{
    Q_OBJECT

public:
    explicit ToolkitLanguage(QObject *parent = nullptr);
    ~ToolkitLanguage() override;

    // The folder of the toolkit's translations; the installed one unless a test says otherwise.
    void setTranslationsPath(const QString &path);

private:
    void apply();

    QString m_path;
    std::unique_ptr<QTranslator> m_translator;
};
