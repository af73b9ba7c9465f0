#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

// What FocusReveal is told about one item, as `FocusReveal.…` in QML.
class FocusRevealAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    // input
    // On an item drawn over a Flickable's content without being inside it (a header riding on a
    // list): the Flickable that moves it.
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    // On a Flickable: the bands at its top and bottom that floating bars cover.
    Q_PROPERTY(qreal topInset READ topInset WRITE setTopInset NOTIFY topInsetChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)
    // False on a control whose own view brings it into sight.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    [[nodiscard]] qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    [[nodiscard]] qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void flickableChanged();
    void topInsetChanged();
    void bottomInsetChanged();
    void enabledChanged();

private:
    QPointer<QQuickItem> m_flickable;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
    bool m_enabled = true;
};
