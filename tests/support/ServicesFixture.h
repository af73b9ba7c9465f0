#pragma once

#include "app/AppServices.h"
#include "app/Nav.h"
#include "core/Link.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QTemporaryDir>
#include <memory>

// What a view-model test stands on without a window: settings, a library that saves only when
// told, navigation and the services over them, in a folder of the test's own. A test class
// derives from it, calls openServices() in init() and closeServices() in cleanup().
struct ServicesFixture
{
    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;

    void openServices()
    {
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    }

    void closeServices()
    {
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    // Adds the link (in a category and folders when given) and answers the new video's id.
    QString add(const QString &url, const QString &category = {}, const QStringList &folders = {})
    {
        AddOptions options;
        if (!category.isEmpty())
            options.category = category;
        options.folderIds = folders;
        return m_library->add(*Link::parse(url), options).video->id;
    }
};
