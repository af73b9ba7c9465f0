#pragma once

#include "actions/ActionSurface.h"
#include "files/PlatformFileDialogs.h"

// The surface of the running program: the Overlays and Notice of the context's QML engine, the
// system's clipboard, link opener and file dialogs.
class QmlActionSurface : public ActionSurface
{
public:
    Answer *menu(QQuickItem *context, const QVariantList &entries, const QVariant &at) override;
    Answer *sheet(QQuickItem *context, QQmlComponent *content, const QVariantMap &properties) override;
    Answer *askText(QQuickItem *context, const QString &title, const QString &initial) override;
    Answer *confirm(QQuickItem *context, const QString &title, const QString &message, const QString &action) override;
    void notice(QQuickItem *context, const QString &text, const QString &icon, const QString &actionTitle,
        std::function<void()> onAction) override;
    void openUrl(const QUrl &url) override;
    void setClipboardText(const QString &text) override;
    FileDialogs &dialogs() override { return m_dialogs; }

private:
    PlatformFileDialogs m_dialogs;
};
