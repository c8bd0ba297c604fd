#include "data/TDMSAGRESPI.h"

#include "data/CourtDatasets.h"
#include "platform/dataset/DatasetError.h"

namespace {

const std::vector<data::CourtDatasetDef> kSagresPiMain = {
    {"IBQREGIME_TRABALHO", "SELECT * FROM TP_REGIMETRABALHO", nullptr, nullptr, nullptr},
    {"IBQVINCULOS_SAGREPI", "SELECT * FROM TP_VINCULOSSAGRES ", nullptr, nullptr, nullptr},
    {"IBQATOPESSOAL", "SELECT * FROM TP_ATOPESSOAL", nullptr, nullptr, nullptr},
    {"IBQMOTIVOINATIVACAO", "SELECT * FROM TP_MOTIVOINATIVACAO", nullptr, nullptr, nullptr},
    // The scratch query: the bond-type register reads one TP_VINCULOSSAGRES row through it.
    {"IBQaux", "SELECT * FROM TP_VINCULOSSAGRES WHERE CODIGO = :CODIGO", nullptr, nullptr, nullptr},
};

} // namespace

void TDMSAGRESPI::createDatasets(db::Transaction& main)
{
    data::makeCourtDatasets(this, main, kSagresPiMain, m_datasets);
}

ds::Dataset& TDMSAGRESPI::dataset(const QString& name) const
{
    ds::Dataset* d = m_datasets.value(name);
    if (!d)
        throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: ") + name);
    return *d;
}
