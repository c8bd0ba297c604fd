#pragma once
// The official tax tables a new database is made with (schema/main/
// 97_tabelas_oficiais.sql, compiled into the program): the INSS bands, the
// income-tax versions with their bands, the monthly income-tax reduction,
// the minimum wage and the family allowance, each in versions by validity,
// and the statements that create the reduction's table. The login's upkeep
// creates that table where it is missing and adds each version of which the
// database holds no row of the same validity; rows already there (an
// operator's own, or edited ones) are never touched.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace acesso {

// The table the monthly income-tax reduction is kept in.
inline const QString kTabelaReducaoIrrf = QStringLiteral("IRRF_REDUCAO");

struct VersaoOficial
{
    QString tabela;        // INSS_DESC_PREV, PIRRF, IRRF_REDUCAO, CAD_SALARIO or INSS_SAL_FAMILIA
    QString validade;      // ANO_VIRG || MES_VIRG; CAD_SALARIO: DAT_VIRG as "YYYYMMDD"
    QStringList colunas;
    std::vector<std::vector<db::Value>> linhas;   // PIRRF: the one version row
    // PIRRF only: its bands (ITENS_IRRF), without COD_TAB.
    QStringList colunasFaixas;
    std::vector<std::vector<db::Value>> faixas;

    // The name the upkeep records once the version is in the database (at most 30 characters).
    QString nomeAtualizacao() const;
};

struct TabelasOficiais
{
    QStringList criacao;                 // the statements that create IRRF_REDUCAO, in order
    std::vector<VersaoOficial> versoes;  // in the order of the text
};

// Reads the script: row statements (one line each) become versions, grouped
// by table and validity, bands joined to their version by the text's COD_TAB;
// "SET GENERATOR" is left to a new database; every other statement is one of
// the table's creation. A row of another table, a version without validity or
// a band of no version raises std::runtime_error.
TabelasOficiais lerTabelasOficiais(const QString& sql);

// The tables compiled into the program.
const TabelasOficiais& tabelasOficiais();

// Whether the database holds a row of the version's table and validity.
bool versaoPresente(db::Transaction& tx, const VersaoOficial& versao);

// Writes the version, in the caller's transaction (nothing is committed): its
// rows, or for PIRRF the version row under a new key from GEN_PIRRF_ID and its
// bands under that key.
void incluirVersao(db::Transaction& tx, const VersaoOficial& versao);

} // namespace acesso
