#pragma once
// What the synthetic payroll summaries are handed besides their rows (one per
// item of the grouping: FUNC, SAIDACOD, SAIDANOME, CD_ORGAO, ONOME and the money
// columns VENCIMENTOS ... LIQUIDO), and the texts they print around them.

#include "data/FuncaoGeralLookups.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace summaries {

struct ParametrosResumoSintetico
{
    // The chosen bond types; empty: every type is listed.
    QList<std::int64_t> vinculos;
    // The payroll type as the filter shows it ("D - 13º Salário").
    QString tipofolha;
    QString ano;
    // Two characters; empty: the whole year.
    QString mes;
    QString ano_ref;
    // The grouping's caption, the report's title ("RESUMO POR ÓRGÃO/SETOR").
    QString TipoRes;
    // The filter's information text.
    QString informacao;
    // The rows are grouped by organ (CD_ORGAO): "RESUMO POR ÓRGÃO/SETOR".
    bool grupoOrgao = false;
    // The logged operator.
    QString usuario;
    // The installation's CNPJ of the entity with its own 13th title (data::cnpjTituloDecimo).
    QString cnpjTituloDecimo;
};

// The "VÍNCULOS SELECIONADOS:" lines: each type " " + CODIGO-NOME cut and padded to
// 20, three to a line; the last line is always added (empty after a full line).
QStringList linhasVinculosSelecionados(const QList<std::pair<std::int64_t, QString>>& tipos);

// The competence caption and text: "Competência:" and the month in words with the
// year, or without a month "Exercício:" and the year.
std::pair<QString, QString> competenciaSintetico(const QString& ano, const QString& mes);

// What the reports print besides the rows, read once.
struct ConteudoSintetico
{
    ParametrosResumoSintetico parametros;
    QString tipoFolha; // the payroll-type caption (13th title of the configured entity)
    QStringList vinculos;
};
// Reads the chosen bond types (all when none is chosen) and the entity's CNPJ.
ConteudoSintetico conteudoSintetico(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p);

} // namespace summaries
