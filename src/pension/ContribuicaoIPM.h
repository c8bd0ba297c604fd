#pragma once
// "RELAÇÃO DE CONTRIBUIÇÃO AO IPM": per bond of one competence, the own-scheme base,
// the servant's contribution and the family allowance, from VIEW_DADOS_GPM.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

namespace pension::ipm {

// The rows (MATRICULA, NOME, DATANASC, DAT_ADMISS, CPF, BASE_PM, EMPREGADOS_PM,
// SAL_FAM_PM, PIS_PASEP) ordered by name, one per bond, kinds missing counted as 0.
// Raises data::FiltroBaseErro for choices that cannot be a statement.
report::DataSource linhas(db::Transaction& tx, const data::FiltroBaseEscolhas& e);

// The entity block of the heading.
struct Entidade
{
    QString instPrev, razaoSocial, gestor, telefone, inscricao, endereco, bairro, cep, municipio, uf;
};
// The entity in use (ENT_PADRAO 'S'); municipality and state from its IBGE code
// (empty when the code is unknown).
Entidade entidade(const FuncaoGeral::DbCtx& c);

} // namespace pension::ipm
