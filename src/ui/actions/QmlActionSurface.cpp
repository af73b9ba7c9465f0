#include "actions/QmlActionSurface.h"

#include "core/Log.h"
#include "overlays/Answer.h"
#include "overlays/Notice.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// The Overlays singleton of the engine. It is written in QML, and the engine hands such a
// singleton only to QML code: a small object made once per engine holds on to it.
QObject *overlaysOf(QQmlEngine *engine)
{
    static const QString name = QStringLiteral("kavrelOverlaysHolder");
    QObject *holder = engine->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!holder) {
        QQmlComponent component(engine);
        component.setData(
            "import QtQml\nimport Kavrel\nQtObject { readonly property QtObject overlays: Overlays }", QUrl());
        holder = component.create();
        if (!holder) {
            qCWarning(lcUi).noquote() << "Kavrel: overlays not found:" << component.errorString();
            return nullptr;
        }
        holder->setObjectName(name);
        holder->setParent(engine);
    }
    return holder->property("overlays").value<QObject *>();
}

// Calls a function of the Overlays singleton as script: its typed functions have no signature
// C++ could name.
Answer *callOverlays(QQuickItem *context, const char *function, const QVariantList &arguments)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QObject *overlays = engine ? overlaysOf(engine) : nullptr;
    if (!overlays)
        return nullptr;
    QJSValue self = engine->toScriptValue(overlays);
    QJSValueList args{engine->toScriptValue(context)};
    for (const QVariant &argument : arguments)
        args.append(engine->toScriptValue(argument));
    const QJSValue result = self.property(QString::fromLatin1(function)).callWithInstance(self, args);
    if (result.isError()) {
        qCWarning(lcUi).noquote() << "Kavrel: overlay failed:" << result.toString();
        return nullptr;
    }
    return qobject_cast<Answer *>(result.toQObject());
}

} // namespace

Answer *QmlActionSurface::menu(QQuickItem *context, const QVariantList &entries, const QVariant &at)
{
    return callOverlays(context, "menu", {entries, at});
}

Answer *QmlActionSurface::sheet(QQuickItem *context, QQmlComponent *content, const QVariantMap &properties)
{
    return callOverlays(context, "sheet", {QVariant::fromValue<QObject *>(content), false, properties});
}

Answer *QmlActionSurface::askText(QQuickItem *context, const QString &title, const QString &initial)
{
    return callOverlays(context, "askText", {title, QString(), initial});
}

Answer *QmlActionSurface::confirm(
    QQuickItem *context, const QString &title, const QString &message, const QString &action)
{
    return callOverlays(context, "confirm", {title, message, action});
}

void QmlActionSurface::notice(QQuickItem *context, const QString &text, const QString &icon, const QString &actionTitle,
    std::function<void()> onAction)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (auto *notice = engine ? engine->singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice")) : nullptr)
        notice->show(context, text, icon, actionTitle, std::move(onAction));
}

void QmlActionSurface::openUrl(const QUrl &url)
{
    // A failure to hand the link over is the system's to show; nothing is told here.
    QDesktopServices::openUrl(url);
}

void QmlActionSurface::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
