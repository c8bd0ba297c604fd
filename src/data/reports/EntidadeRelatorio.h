#pragma once
// What the printed reports of every subsystem share: the entity in use as the
// page frame prints it, and the conversion of a database value into a report value.

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"
#include "platform/report/PageFrame.h"
#include "platform/report/Value.h"

#include <vector>

namespace data {

// The entity in use (ENT_PADRAO = 'S') as the documents print it: name, CNPJ,
// address parts and its municipality (MUNICIPIO by COD_IBGE). No entity
// marked gives empty texts.
struct EntidadeEmUso
{
    QString razaoSocial;
    QString inscricao;
    QString endereco;
    QString nrua;
    QString bairro;
    QString cep;
    QString municipio; // NOME_MUNICIPIO
    QString uf;        // COD_UF
    QByteArray logo;   // LOGO_ENT
    // "ENDERECO,NRUA - BAIRRO - MUNICIPIO/UF", the address line of the page footers.
    QString linhaEndereco() const;
};
EntidadeEmUso entidadeEmUso(const FuncaoGeral::DbCtx& c);

// The entity marked as the one in use (ENT_PADRAO = 'S'): its name, CNPJ,
// address line "ENDERECO,NRUA - BAIRRO - MUNICIPIO/UF" and, when `comLogo`,
// its logo (LOGO_ENT; when the entity has none, logo/logo.jpg under the
// installation root). No entity marked gives an empty frame text, never a
// failure: the report still prints.
report::EntityInfo entidadeRelatorio(const FuncaoGeral::DbCtx& c, bool comLogo);

// A value read from the database as the report layer keeps it: money stays
// Currency, dates stay dates, texts are trimmed of the CHAR padding.
report::Value valorRelatorio(const db::Value& v);

// The columns of a query as a report reads them: each name as selected, a name met
// again (a joined table's own MATRICULA beside the pay row's) with the suffix 1.
QStringList colunasRelatorio(const db::Query& q);
// The current row of a query as report values, in column order.
std::vector<report::Value> linhaRelatorio(const db::Query& q);

// Some columns of an executed query's rows, by name (the names colunasRelatorio gives),
// or all of them when none are named; a name the query lacks is refused.
struct ColunasRelatorio
{
    QStringList nomes;
    std::vector<int> posicoes; // the query's column of each kept one; empty: all

    ColunasRelatorio(const db::Query& q, const QStringList& colunas);
    std::vector<report::Value> linha(const db::Query& q) const;
};

// The rows of an executed query as a forward cursor (report::DataSource::cursor): read
// one by one as the layout prints them, never held all at once; only `colunas` when
// some are named. The data set keeps the query; its transaction must stay open until
// the layout is done, and the query is closed at its last row. `esperadas` (0:
// unknown) only feeds the progress.
report::DataSource cursorRelatorio(db::Query q, const QStringList& colunas = {}, int esperadas = 0);

} // namespace data
