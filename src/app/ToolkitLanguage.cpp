#include "app/ToolkitLanguage.h"

#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

ToolkitLanguage::ToolkitLanguage(QObject *parent) :
    QObject(parent), m_path(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &ToolkitLanguage::apply);
    apply();
}

ToolkitLanguage::~ToolkitLanguage()
{
    // As a child of the application it goes after the application has stopped being one, when
    // there is nothing left to remove the translation from.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

void ToolkitLanguage::setTranslationsPath(const QString &path)
{
    m_path = path;
    apply();
}

void ToolkitLanguage::apply()
{
    // The system's region stays: an English interface in Germany still writes German dates.
    const QLocale language(L10n::language());
    const QLocale locale(language.language(), QLocale::system().territory());
    QLocale::setDefault(locale.language() == language.language() ? locale : language);

    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // The toolkit is written in English.
    if (language.language() == QLocale::English)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), m_path)) {
        qCInfo(lcApp).noquote() << "Kavrel: no toolkit translation for" << L10n::language() << "in" << m_path;
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}
