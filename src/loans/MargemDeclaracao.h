#pragma once
// The per-employee margin declaration: for each bond chosen on the margin filter, its pay items
// of the competence, the margin base (credits minus debits of the margin events among them),
// the gross margin at the typed percentage, the consignments already deducted and what is
// left, in figures and in words, with the signatory and the lender's section.
//
// One statement gives the pay rows; the organ's head and the entity's manager come with it or
// are read once, the income-tax dependants once for the competence. Each bond's rows are held
// together (one bond at a time) so that its totals travel with its lines.

#include "data/FuncaoGeralLookups.h"
#include "loans/MargemConsigLista.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QString>

#include <functional>

namespace loans {

// The declaration statement with its bound values (the same choices as the margin list).
data::CondicaoFiltro consultaDeclaracaoMargem(const SelecaoMargemConsig& s);

// What the reference column reads of a pay row.
struct ReferenciaLinha
{
    QString ref;        // as stored
    QString cprov;      // event category
    QString operacao;   // "M" or "P"
    QString tipoFalta;
    sys::Currency quantidade;
    sys::Currency base;
};

// The settings the reference column reads (PARAMS_SYSTEM).
struct ConfigReferencia
{
    QString adicionalNoturno; // "01".."06"
    QString d13Salario;       // "03": one month
    QString falta;            // "01" days, "02" hours, "03" the absence type
};

// A number as the declaration writes it: shortest decimal form with "," and no thousands
// separator ("1234,5", "3", "-12,34").
QString numeroDeclaracao(sys::Currency v);

// The reference column of one line: REF when not blank, otherwise by the category's rule.
// `mesesDecimo` and `dependentesIR` are asked only for "DS" and "IR" lines. A category, a
// night-bonus, absence or operation setting the rules do not name gives an empty text.
QString referenciaDeclaracao(const ReferenciaLinha& l, const ConfigReferencia& cfg,
                             const std::function<int()>& mesesDecimo, const std::function<int()>& dependentesIR);

// The signatory: the organ's head and position when both are filled, differ from the entity's
// manager and are not "."; otherwise the manager and the manager's position. Name, "\r", position.
QString signatarioDeclaracao(const QString& responsavel, const QString& cargoResp, const QString& gestor,
                             const QString& cargoGest);

// The margins of one bond after its lines: base, gross = base x percentage / 100, available =
// gross - consignments, and the texts printed from them.
struct MargensDeclaracao
{
    sys::Currency base, bruta, consignacoes, disponivel;
    QString legendaBruta;  // "MARGEM BRUTA (30,00%)"
    QString margem;        // the available margin as a plain number
    QString extenso;       // the available margin in words ("MENOS ..." when negative)
};
MargensDeclaracao margensDeclaracao(sys::Currency base, sys::Currency consignacoes, sys::Currency percentual);

// The declaration sentence, the bank section and the agreement sentence.
QString frasedeclaracao(const QString& nome, const MargensDeclaracao& m);
QString secaoBancoDeclaracao(const QString& banco, const QString& entidade);
QString concordanciaDeclaracao(const QString& banco, const QString& nome);

// The declaration rows, read forward one bond at a time: each pay row's columns (CDPROV, NPROV,
// VAL_PRO, VAL_DSP, REFERENCIA, MATRICULA, NOME, CPF, DAT_ADMISS, ONOME, CNOME, VNOME) with the
// bond's totals and texts (TOTAL_PRO, TOTAL_DSP, BASE, CONSIG, LEGENDA_BRUTA, BRUTA, DISPONIVEL,
// FRASE, SIGNATARIO, SECAO_BANCO, CONCORDANCIA). The statement runs when this is called; a
// bond's rows that follow each other make one group.
struct DeclaracaoMargemLeitura
{
    report::DataSource dados;
    bool vazia = true;     // the statement gave no row
};
// `banco`: the lender's name as chosen (upper case; empty when none).
DeclaracaoMargemLeitura lerDeclaracaoMargem(const FuncaoGeral::DbCtx& c, const SelecaoMargemConsig& s,
                                            const QString& banco);

} // namespace loans
