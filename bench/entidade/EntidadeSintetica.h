// A deterministic synthetic entity of N bonds, for the tests that need a
// realistic spread of bonds (a few hundred) and for the benchmarks (50,000 by
// default): the entity in use, organs with their budget units and sectors, posts, salary levels,
// four bond types (general regime, own scheme, own scheme by option,
// autonomous), persons of one or two bonds, dependants, granted items, loans,
// leaves, temporary contracts and the input rows of one normal month. Its
// events carry the incidence flags a real entity gives them: no base holds an
// event whose amount depends on that base, so a second calculation of an
// unchanged month changes nothing.
//
// The same parameters always give the same rows. Everything is written on the
// caller's transaction with one prepared insert per table, reused; the caller
// commits.

#pragma once

#include "platform/db/Db.h"

#include <QString>

namespace entidade {

// Event codes the entity registers.
enum Evento : int {
    evSalarioBase = 1,     // SB
    evGratificacao = 2,    // PD credit, fixed, granted to every third bond
    evParcela = 3,         // PD debit paid in instalments (event FIXO 'N', granted FIXO 'N')
    evConsignado = 4,      // EC payroll-deductible loan instalment (FIXO 'N')
    evAnuenio = 5,         // AE yearly service bonus
    evHoraExtra = 6,       // HE overtime hours
    evInss = 7,            // IN
    evIrrf = 8,            // IR
    evPrevidencia = 9,     // PM own pension scheme
    evSalarioFamilia = 10, // SF
    evDescFerias = 11,     // DF discount of a vacation advance
    evFerias = 12,         // FE
    evTercoFerias = 13,    // UT
    evDecimo = 14,         // DS
    evAdiantamento = 15,   // AS
};

// Bond types (VINCULOS.CODIGO).
enum TipoVinculo : int {
    tvRegimeGeral = 1,   // REG_PREV '1'
    tvRegimeProprio = 2, // REG_PREV '2'
    tvOpcional = 3,      // REG_PREV '3', own scheme by option (OPT_PM 'S')
    tvAutonomo = 4,      // AUTONOMO 'S'
};

struct Parametros
{
    int vinculos = 50000;
    int orgaos = 5;             // each with one budget unit and four sectors
    // The normal month whose input rows are written (SB, the granted items,
    // instalments, loans); amounts are left to the calculation.
    QString ano = QStringLiteral("2024");
    QString mes = QStringLiteral("05");
    bool linhasDoMes = true;
    // The INSS and income-tax tables (inserirTabelasImpostos) and a
    // family-allowance band (62.04 up to 1,819.26) in force from January of
    // `ano`, and bonds that pay INSS and income
    // tax (PINSS, PIRRF 'N') but every fifth; without it every bond is exempt
    // and no table is written. Either way the official tax tables and minimum
    // wages a new database holds are deleted first.
    bool impostos = false;
};

struct Resumo
{
    int pessoas = 0;
    int vinculos = 0;
    int dependentes = 0;
    int concessoes = 0;
    int emprestimos = 0;
    int afastamentos = 0;
    int contratosTemporarios = 0;
    int linhasFolha = 0;
};

// Which bond of the entity has what (the tests use these to pick bonds).
struct Perfil
{
    static QString matricula(int vinculo);          // '0000001' ...
    static int pessoa(int vinculo);                 // person of a bond; bonds 10, 20 ... share the person of the bond before
    static bool doisVinculos(int vinculo, int total);  // the person's bonds both take taxes over the person's gross
    static int tipo(int vinculo);                   // TipoVinculo
    static int orgao(int vinculo, int orgaos);
    static int dependentes(int pessoa);             // 0 to 4
    static bool gratificacao(int vinculo);
    static bool anuenio(int vinculo);
    static bool horaExtra(int vinculo);
    static int parcelasRestantes(int vinculo);      // 0 when the bond has no instalment item
    static bool consignado(int vinculo);
    static bool afastado(int vinculo);
    static bool contratoTemporario(int vinculo);
};

// The 2024 INSS bands (ceiling 908.86) and income-tax bands (deduction per
// dependant 189.59), in force from January of `ano`.
void inserirTabelasImpostos(db::Transaction& tx, const QString& ano);

// Writes the registers the entity needs (structure, posts, levels, bond
// types, events, minimum wage) and then the bonds. A fresh database from the
// schema is expected.
Resumo gerar(db::Transaction& tx, const Parametros& p = {});

} // namespace entidade
