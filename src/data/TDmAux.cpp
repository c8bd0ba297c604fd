#include "data/TDmAux.h"

#include "data/TDm.h"

TDmAux::TDmAux(TDm& dm, QObject* parent)
    : QObject(parent)
{
    db::Transaction& tx = dm.VADIravid;
    for (ds::Dataset* d : {&TblGeral, &TblAux, &TblAux2, &tblAux3, &tblAux4, &TblGeraFixos}) {
        d->setTransaction(&tx);
        d->setReadOnly(true);
    }
    const std::pair<ds::Dataset*, const char*> lists[] = {
        {&TblCARGO_TCM_CE, "select * from TCM_CE_TIPO_CARGO"},
        {&TblVinc_Rais, "select * from VINCULO_RAIS"},
        {&TblNatJur, "select * from NATUREZA_JURIDICA"},
        {&TblCNAE, "select * from CNAE"},
        {&TblCbor, "select * from CBO"},
        {&TblMunicipio, "select * from MUNICIPIO"},
        {&tblCategTrab, "select * from CATEGORIA_TRABALHADOR"},
    };
    for (const auto& [d, sql] : lists) {
        d->setTransaction(&tx);
        d->setSql(QString::fromLatin1(sql));
        d->setReadOnly(true);
    }
}
