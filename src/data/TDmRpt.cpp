#include "data/TDmRpt.h"

#include "data/TDm.h"
#include "platform/dataset/DatasetError.h"

const QStringList& TDmRpt::datasetNames()
{
    static const QStringList names = {
        "rptFolha", "IBQRptGeral", "RptResFolhaGeral", "RptRes_Folha_Org", "RptRes_FolhaLota",
        "RptRes_FolhaSetor", "RptRes_FolhaFonte", "RptRes_Folha_Depto", "RptRes_Folha_Cargo", "RptTcmFp",
        "RptTcmConc_Itens", "RptTcmAgpm", "RptTCMAGPF", "RptTcm_IR", "RptReciboFerias", "RptFerias",
        "RptPreviFerias", "IBQAvisoFerias", "IBQAvisoFeriasKVL", "RPTPagCaixa", "RptLotacao", "RptGps",
        "RptFunc", "Rptevefolha", "RptCompRend",
    };
    return names;
}

TDmRpt::TDmRpt(TDm& dm, QObject* parent)
    : QObject(parent)
{
    for (const QString& name : datasetNames()) {
        auto* d = new ds::Dataset(dm.VADIravid, this);
        d->setObjectName(name);
        d->setReadOnly(true);
        m_datasets.insert(name, d);
    }
}

ds::Dataset& TDmRpt::dataset(const QString& name) const
{
    auto it = m_datasets.constFind(name);
    if (it == m_datasets.constEnd())
        throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: %1").arg(name));
    return **it;
}
