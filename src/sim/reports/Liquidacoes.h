#pragma once
// The SIM liquidation reports of a competence: the pay of the bodies that report to the court
// split into budgetary, extra-budgetary and deduction amounts per court organ and budget unit
// (and by member per sector, posting or source), court payroll type and employee situation.
//
//   sim::ParametrosLiquidacao p{...};
//   sim::RelatorioLiquidacao r = sim::montarLiquidacao(ctx, sim::MembroLiquidacao::Setor, p);
//   textprint::TextDocument doc = sim::documentoLiquidacao(r);
//
// The groups, their details and the 13th-salary advance come from one read of the month's pay
// rows by the competence, joined in memory to the bonds, court rows and persons (each table read
// once) and summed by their own codes (the registers applied there), the year's 'LM' share from a
// grouped read. The listing grows with the groups; what is held per bond is its registration
// (a 12-byte record and its text, under 30 bytes a bond).

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/textprint/TextDocument.h"
#include "sim/CriticaSIM.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

enum class MembroLiquidacao {
    UnidadeOrcamentaria, // by organ and budget unit, detailed, with its summary section
    Setor,               // by sector, detailed or summary
    Lotacao,             // by posting, summary
    Fonte,               // by source, summary
};

struct ParametrosLiquidacao
{
    QString mes;                 // two digits
    QString ano;                 // as typed
    QList<qint64> vinculos;      // the bond types (none: no detail row qualifies)
    QDate emissaoNormal;         // printed for court payroll type "N"
    QDate emissaoComplementar;   // "C"
    QDate emissaoDecimo;         // "D"
    bool prefeitura = true;      // the body is the municipality's executive
    bool detalhado = true;       // sector member: detailed layout (false: summary)
};

struct ContextoLiquidacao
{
    db::Transaction& tx;
    FuncaoGeral::SqlEnv env;         // a failed statement is saved and shown through it
    ProgressoSIM* progresso = nullptr; // "Folha n de N" and the gauge
};

// What the report prints: its page headers, its list (paged at 71 lines on page 1, 70 on the
// others) and, for the budget-unit member, the summary section on a page of its own.
struct RelatorioLiquidacao
{
    QStringList cabecalho;
    QStringList cabecalhoContinuacao;
    QStringList linhas;
    QStringList resumo; // budget-unit member only; printed under `cabecalho` without breaks
    bool comResumo = false;
};

// Reads the competence and lays the report out. A failed statement is saved and shown as
// SelectSQL does and raised (data::MessageShownError); nothing is printed then.
RelatorioLiquidacao montarLiquidacao(const ContextoLiquidacao& ctx, MembroLiquidacao membro,
                                     const ParametrosLiquidacao& p);

textprint::TextDocument documentoLiquidacao(const RelatorioLiquidacao& r);

// The competence in words with only the letters a to z raised ("MARçO DE 2024").
QString competenciaMaiuscula(const QString& ano, const QString& mes);

} // namespace sim
