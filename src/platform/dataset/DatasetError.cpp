#include "DatasetError.h"

namespace ds {

DatasetError::DatasetError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

RequiredFieldError::RequiredFieldError(QStringList fieldNames, const QStringList& labels)
    : DatasetError(QStringLiteral("Campo(s) obrigatório(s) não preenchido(s): %1").arg(labels.join(", ")))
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
