#pragma once

#include <QObject>

// Tells the interface that the current language changed, so texts already shown can be produced
// again in it. L10n::resolve, the one place that sets the language, emits it, and only when the
// language is another than before.
class LanguageNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void languageChanged();
};
