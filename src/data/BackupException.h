#pragma once

#include <QString>
#include <stdexcept>

// A backup the program cannot take, with a message ready to show.
class BackupException : public std::runtime_error
{
public:
    explicit BackupException(QString message) : std::runtime_error(message.toStdString()), m_message(std::move(message))
    {
    }
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};
