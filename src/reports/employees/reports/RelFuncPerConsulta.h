#pragma once
// The selection page of the customised employee report and the statement it
// becomes: validation, filter descriptions, SELECT list, WHERE (every value a
// bound parameter), ORDER BY and the thirteen groupings.

#include "reports/employees/reports/RelFuncPerCatalogo.h"

#include "data/FuncaoGeralSql.h"

#include <QDate>

namespace reports::employees {

// A two-way condition: none, the first button or the second.
enum class DuasVias { Nenhum, Primeiro, Segundo };

struct ListaAvancada
{
    QStringList codigos;      // the items' first column
    bool selecao = true;      // "Seleção" (in) or "Deselecão" (not in)
};

struct SelecaoRelFuncPer
{
    // Competence: month "01".."12", year, payroll type (one character).
    QString mes, ano, tipoFolha;
    QStringList vinculos;     // ticked bond-type codes
    DuasVias processa = DuasVias::Nenhum, ativo = DuasVias::Nenhum, nivel = DuasVias::Nenhum,
             conta = DuasVias::Nenhum, aposentado = DuasVias::Nenhum, irrf = DuasVias::Nenhum,
             inss = DuasVias::Nenhum, optantePm = DuasVias::Nenhum;
    QString grauInstrucao;    // the item's first two characters
    QString estadoCivil;      // the item's first character
    QString chSemanal, chMensal;
    int mesNascimento = 0, mesAdmissao = 0;   // 0: none
    int sexo = 2;             // 0 "Masc.", 1 "Fem.", 2 "Ambos"
    QDate admissaoIni, admissaoFim, desligIni, desligFim;
    QString ordem;            // the "Ordenar Por" item
    int agrupar = 0;          // 0 none, 1..13
    bool avancado = false;
    QString funcionario, matricula, orgao, unidOrc, lotacao, depto, setor, fonte, cargo, evento;
    ListaAvancada lvFunc, lvOrg, lvSet, lvFon, lvLot, lvDep, lvCar;

    bool comCompetencia() const { return !mes.isEmpty() && !ano.isEmpty() && !tipoFolha.isEmpty(); }
    // The last day of the competence's month, when month and year are given.
    QDate ultimoDia() const;
};

// The validation rules in order; the first failing rule's message, or empty.
// `aliases` are the chosen fields' aliases.
QString criticarFormulario(const SelecaoRelFuncPer& s, int camposEscolhidos, const QStringList& aliases);

// The thirteen groupings ("1 - Órgão" ... "13 - Órgão/Lotação").
QStringList itensAgrupamento();
struct Agrupamento
{
    QString colunas;          // appended to the SELECT list
    QString joins;            // appended to the FROM clause
    QString orderBy;
    QString cod1, desc1, tit1; // outer group (empty: none)
    QString cod, desc, tit;    // inner group
};
// The grouping `n` (1..13) with or without a competence; n 0 gives none.
Agrupamento agrupamento(int n, bool comCompetencia);

// One basic field's description line: " " + the title padded with "." to 10,
// " : ", code, "-", name, cut and padded to 60.
QString linhaFiltro(const QString& titulo, const QString& codigo, const QString& nome);

struct Consulta
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The statement: SELECT list of the chosen fields (in chosen order) and the
// grouping's columns, FROM with the joins, WHERE and ORDER BY; with a month
// and year, "current_date" becomes the competence's last day.
Consulta montarConsulta(const SelecaoRelFuncPer& s, const QList<CampoCatalogo>& escolhidos);

} // namespace reports::employees
