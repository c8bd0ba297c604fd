#pragma once
// The general payroll summary (the whole selection, one group per competence):
// the statement of its event lines, its figures read once for every competence of
// the run, its closing lines and the lines of the interval's "RESUMO TOTAL".
//
// The figures are those of the summaries by organ and group with these
// differences: no group condition; the 13th-advance discounts of a final 13th
// (DESCONTOS_13_PARC1 'S') lower the INSS, RAT, employer and own-scheme bases;
// RAT times the competence's FAP; the bank and payslip split by the event flags
// kept for the competence (PROVENTOS_HISTORICOS); the other entities over the
// mode "2" selection; the harmful agent without a competence condition; the partial
// factor of the central filter on the sums it scales.

#include "data/FigurasFolha.h"
#include "platform/report/DataSource.h"
#include "reports/summaries/ResumoFolha.h"

#include <optional>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries {

class LinhasGeral;

// The statement of the event lines: per competence, credits before debits, each in
// its order; columns QTDE_VINC, QTDE, TOTAL_PROVENTOS, TOTAL_DESPESAS,
// TOTAL_LIQUIDO, NPROV, CD_PROVENTO, TIPO, CPROV, ANO_REF, MES_REF, COMP,
// TIPOFOLHA, TIPODECIMO. In interval mode the rows of the whole interval.
data::CondicaoFiltro sqlResumoGeral(const ParametrosResumo& p);

// The partial factor: the percentage to two places, over 100, to two places again
// (33,33 acts as 0,33); zero when off.
sys::Currency fatorParcial(sys::Currency percentual);
// value × factor to four places (the value itself for a zero factor).
sys::Currency aplicarFator(sys::Currency valor, sys::Currency fator);

// The entity's rates and the competence's FAP (none: no rates row, or a null FAP).
struct TaxasGeral
{
    sys::Currency inssEmpresa; // ENTIDADE.INSS_EMPRESA
    sys::Currency rat;         // ENTIDADE.RAT
    sys::Currency fapEntidade; // ENTIDADE.FAP: above 0 multiplies RAT by FAP
};

// "(2% X 1,05 = 2,1%)" with the competence's FAP when the entity's FAP is above 0
// and the competence has one; "(2%  )" otherwise.
QString rotuloRatGeral(const TaxasGeral& t, std::optional<sys::Currency> fapCompetencia);
// The RAT amount of a base under the same rule, to four places.
sys::Currency valorRatGeral(const TaxasGeral& t, std::optional<sys::Currency> fapCompetencia, sys::Currency base);

// What the first row of the event lines says of the run.
struct PrimeiraLinha
{
    QString tipoFolha;  // TIPOFOLHA
    QString tipoDecimo; // TIPODECIMO
    bool decimoFinal() const { return tipoFolha == u"D" && tipoDecimo == u"F"; }
};

// The figures of every competence of a run, by {ANO_REF, MES_REF}. Names:
//   dt (13th-advance discounts of the bases), baseInss qtdeInss patronal, baseRat qtdeRat rat,
//   basePm ptrPm reservaPm, outras qtdeOutras, salfam qtdeSalfam, salmat qtdeSalmat,
//   salfamPm qtdeSalfamPm, salmatPm qtdeSalmatPm, faltas, fgts qtdeFgts, agente,
//   orcamentario, extraorcamentario, vinculos, banco qtdeBanco, contraCheque qtdeContraCheque,
//   and the competence's rates percOutras percPmss fundoReserva, fap (temFap 1 when it has one).
// In interval mode also the interval's RAT base (intervalo(): baseRat qtdeRat) and its
// event and payment-type lines.
class FigurasGeral
{
public:
    // `linhas`, when given, sums the event lines and the bank and payslip split from the
    // same pass; the first line's payroll then comes from them, not from `primeira`.
    FigurasGeral(db::Transaction& tx, const ParametrosResumo& p, const PrimeiraLinha& primeira,
                 FuncaoGeral::MotorBases& motor, int* comandos = nullptr, LinhasGeral* linhas = nullptr);

    const TaxasGeral& taxas() const { return m_taxas; }
    const PrimeiraLinha& primeira() const { return m_primeira; }
    // A competence's figures ("2026", "03"); an unknown one has every figure zero.
    data::ValoresGrupo competencia(const QString& ano, const QString& mes) const;

    bool emIntervalo() const { return m_emIntervalo; }
    const data::ValoresGrupo& intervalo() const { return m_intervalo; }
    // The interval's events: CD_PROVENTO, NPROV, INSS, TIPO, QTDE_FUNC, TOTAL_PRO, TOTAL_DSP.
    const report::DataSource& eventosIntervalo() const { return m_eventos; }
    // The interval's payment types: TIPO_PAG, TOTAL_LIQ, QTDE_FUNC.
    const report::DataSource& pagamentosIntervalo() const { return m_pagamentos; }

private:
    void juntar(data::FigurasFolha& f, const QStringList& nomes);
    void paraTodas(const QString& nome, sys::Currency valor);

    TaxasGeral m_taxas;
    PrimeiraLinha m_primeira;
    QHash<QStringList, data::ValoresGrupo> m_competencias;
    bool m_emIntervalo = false;
    data::ValoresGrupo m_comum; // figures of the whole selection, the same for every competence
    data::ValoresGrupo m_intervalo;
    report::DataSource m_eventos;
    report::DataSource m_pagamentos;
};

// The closing lines of a competence, from "Total de Proventos" to "Total de Vínculos:",
// over the figures of FigurasGeral plus the group's sums of its lines "proventos",
// "descontos", "liquido" and "dtLinhas" (the debits of its lines of category DT).
std::vector<data::LinhaFechamento> linhasResumoGeral(const TaxasGeral& t, bool decimoFinal);

// The lines of the "RESUMO TOTAL" after its events, over "totprovgeral",
// "totdspgeral", "totalInss" (the events' sums), "qtdeInss" (the last competence's),
// "baseRat" and "qtdeRat" (the interval's).
std::vector<data::LinhaFechamento> linhasResumoTotal(const TaxasGeral& t);

} // namespace summaries
