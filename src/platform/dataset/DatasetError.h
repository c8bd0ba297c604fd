#pragma once
// Errors raised by datasets. Database errors are not wrapped: they reach the
// caller as db::Error. The application's error handler tells these apart by
// type (a required field, a closed dataset, a bad typed value, anything else).

#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace ds {

class DatasetError : public std::runtime_error
{
public:
    explicit DatasetError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Raised by post() when required fields are empty. fieldNames() lists them in
// field order; the message names their display labels.
class RequiredFieldError : public DatasetError
{
public:
    RequiredFieldError(QStringList fieldNames, const QStringList& labels);
    const QStringList& fieldNames() const { return m_fields; }

private:
    QStringList m_fields;
};

// An operation that needs an open dataset was asked of a closed one.
class ClosedDatasetError : public DatasetError
{
public:
    explicit ClosedDatasetError(const QString& datasetName);
};

// Typed text or a value that does not convert to the field's kind.
class ConversionError : public DatasetError
{
public:
    using DatasetError::DatasetError;
};

// The row to be modified or deleted is no longer in the database (another
// operator removed it or changed its key): nothing was written.
class RecordChangedError : public DatasetError
{
public:
    using DatasetError::DatasetError;
};

// Thrown by a hook to stop the operation quietly (the hook has already told
// the operator why). The application's error handler shows nothing for it.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

} // namespace ds
