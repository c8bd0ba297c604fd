#include "data/TdmSagres.h"

#include "data/CourtDatasets.h"
#include "data/LeituraSagresPB.h"
#include "platform/dataset/DatasetError.h"

namespace {

const std::vector<data::CourtDatasetDef> kSagresMain = {
    {"IBQPROVENTOS_SAGRESPA", "select * from  PROVENTOS_SAGRESPA", "PROVENTOS_SAGRESPA", "GEN_PROVENTOS_SAGRESPA_ID", nullptr},
    {"IBQGRATIFICACAO_FUNCAO_SAGRESPA", "select * from TP_GRAT_FUNC_SAGRESPA", nullptr, nullptr, nullptr},
    {"IBQOUTRAS_REMUNERACAO_SAGRESPA", "select * from TP_GRAT_OUTRAREM_SAGRESPA", nullptr, nullptr, nullptr},
    {"IBQCARGO_SAGRESPA", "select * from CARGO_SAGRESPA", "CARGO_SAGRESPA", "GEN_CARGO_SAGRESPA_ID",
     "QTDE_VAGAS,NUMERO_ATO,DTA_ATO"},
    {"IBQCARGOSSAGRESPA", "select * from  CARGO_TIPO_SAGRESPA", nullptr, nullptr, nullptr},
    {"IBQORGAO_SAGRESPA", "select * from ORGAO_SAGRESPA", "ORGAO_SAGRESPA", "GEN_ORGAO_SAGRESPA_ID", nullptr},
    {"IBQORGAO_MUN_SAGRESPA", "select * from ORGAO_MUN_SAGRESPA", nullptr, nullptr, nullptr},
    {"IBQUND_GESTORA_SAGRES_PA", "select *  from UG_TIPO_SAGRESPA", nullptr, nullptr, nullptr},
    {"IBQTCE_PI_CODIGO_UGESTORAADM", "select * from TCE_PI_CODIGO_UGESTORAADM", nullptr, nullptr, nullptr},
    {"IBQVINC_FUNC_SAGRESPA", "select * from VINC_FUNC_SAGRESPA where MATRICULA = :MATRICULA", "VINC_FUNC_SAGRESPA",
     "GEN_VINC_FUNC_SAGRESPA_ID", nullptr},
    {"IBQSIT_FUNC_SAGRESPA", "select * from SIT_FUNC_SAGRESPA", nullptr, nullptr, nullptr},
    // The per-diem register of the court (no command opens it).
    {"IBQDIARIAS_SAGRESPA", "select *  from DIARIAS_SAGRESPA", "DIARIAS_SAGRESPA", "GEN_DIARIAS_SAGRESPA_ID", "MATRICULA"},
};

} // namespace

TdmSagres::TdmSagres(QObject* parent)
    : QObject(parent)
{
    // The SAGRES-PB posts live in that database, on its own transaction: the
    // columns read by name, after the look at what they are.
    auto* pb = new ds::Dataset(IBTSagresPB, this);
    pb->setObjectName(QStringLiteral("IBQCargosSagresPB"));
    pb->setSql(QStringLiteral("select CD_UGESTORA, CD_CARGO, DE_CARGO, TP_CARGO, TP_ESCOLARIDADE from CARGOS"));
    pb->setReadOnly(true);
    pb->hooks.beforeOpen = [this](ds::Dataset&) { data::sagrespb::verificarLeituraSagresPB(IBTSagresPB); };
    m_datasets.insert(pb->objectName(), pb);
}

void TdmSagres::createDatasets(db::Transaction& main)
{
    data::makeCourtDatasets(this, main, kSagresMain, m_datasets);
    addDescNum(dataset(QStringLiteral("IBQORGAO_MUN_SAGRESPA")));
}

void TdmSagres::addDescNum(ds::Dataset& orgaos)
{
    orgaos.addField({QStringLiteral("DESC_NUM"), {}, ds::FieldKind::Text, 80, 0, false, true, true});
    orgaos.hooks.onCalcFields = [](ds::Dataset& d) {
        const db::Value numero = d.fieldByName(QStringLiteral("NUMERO_ORGAO")).value();
        const QString descricao = d.fieldByName(QStringLiteral("DESCRICAO")).asString();
        d.fieldByName(QStringLiteral("DESC_NUM"))
            .setAsString(((numero.isNull() ? QString() : numero.toString()).left(6) + QLatin1Char('-') + descricao).left(80));
    };
}

ds::Dataset& TdmSagres::dataset(const QString& name) const
{
    ds::Dataset* d = m_datasets.value(name);
    if (!d)
        throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: ") + name);
    return *d;
}

void TdmSagres::connectSagresPB(const db::ConnectParams& params)
{
    disconnect();
    // The court's own program keeps this file: none of its database triggers run here, and
    // nothing is ever written to it. A file whose tables read here would run its code when
    // read is refused at once (BaseSagresRecusada), disconnected.
    db::ConnectParams p = params;
    p.noDbTriggers = true;
    IBDSagresPB = db::Attachment::attach(p);
    db::TransactionOptions o;
    o.isolation = db::Isolation::ReadCommittedRecVersion;
    o.readOnly = true;
    try {
        IBTSagresPB.start(IBDSagresPB, o);
        data::sagrespb::verificarLeituraSagresPB(IBTSagresPB);
    } catch (...) {
        disconnect();
        throw;
    }
}

void TdmSagres::disconnect()
{
    if (ds::Dataset* pb = m_datasets.value(QStringLiteral("IBQCargosSagresPB")))
        pb->close();
    if (IBTSagresPB.isActive())
        IBTSagresPB.rollback();
    if (IBDSagresPB.isConnected())
        IBDSagresPB.detach();
}
