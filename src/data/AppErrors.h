#pragma once
// The program's own exception kinds that the application exception handler
// (AppException, DbErrorMessages.h) tells apart from one another.

#include <QString>

#include <stdexcept>

namespace data {

// A routine has already shown its message to the operator and leaves its work
// with this error: the handler shows nothing more and rolls nothing back.
class MessageShownError : public std::runtime_error
{
public:
    explicit MessageShownError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The silent abort: leaves the current work without any message.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// A typed value could not be converted (a date, a number out of range).
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace data
