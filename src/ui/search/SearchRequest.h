#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// A search another screen asks for (a tag tapped on a video's page): it sets the text and
// switches to the search tab; the search view takes the text once it shows, and the holder is
// empty again. One per QML engine, which is one per window: only screens ask, and a test's engine
// starts with an empty one.
class SearchRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Setting any text (even an empty one, or the one already asked for) makes a request.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    explicit SearchRequest(QObject *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] bool pending() const { return m_pending; }
    // The requested text; the holder is empty afterwards. Empty when nothing was asked.
    Q_INVOKABLE QString take();

Q_SIGNALS:
    void textChanged();
    // A text was asked for.
    void requested();
    void pendingChanged();

private:
    QString m_text;
    bool m_pending = false;
};
