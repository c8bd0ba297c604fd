#include "DatasetError.h"

namespace ds {

DatasetError::DatasetError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// "Campo(s) obrigatório(s) não preenchido(s): "A", "B" e "C"".
QString requiredMessage(const QStringList& labels)
{
    QStringList quoted;
    for (const QString& l : labels)
        quoted << QLatin1Char('"') + l + QLatin1Char('"');
    QString list = quoted.isEmpty() ? QString() : quoted.takeLast();
    if (!quoted.isEmpty())
        list = quoted.join(QStringLiteral(", ")) + QStringLiteral(" e ") + list;
    return QStringLiteral("Campo(s) obrigatório(s) não preenchido(s): ") + list;
}

} // namespace

RequiredFieldError::RequiredFieldError(QStringList fieldNames, const QStringList& labels)
    : DatasetError(requiredMessage(labels))
    , m_fields(std::move(fieldNames))
{
}

ClosedDatasetError::ClosedDatasetError(const QString& datasetName)
    : DatasetError(datasetName.isEmpty()
                       ? QStringLiteral("Operação não permitida: a tabela está fechada")
                       : QStringLiteral("Operação não permitida: a tabela %1 está fechada").arg(datasetName))
{
}

} // namespace ds
