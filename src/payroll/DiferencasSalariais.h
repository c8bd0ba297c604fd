#pragma once
// Pay differences: for each bond the filters select, the difference between
// the present value of a base event (or the bond's contribution remuneration)
// and its values in listed past months is accumulated and written as one pay
// row of a difference event in the target payroll; each bond written is then
// recomputed by the configured engine.
//
// The run is one transaction: after a commit, every bond's and month's value
// is read in one grouped statement, the rows are added through the pay-row
// store, the bonds recomputed, and one commit closes it; a failure or a cancel
// rolls everything back.

#include "calculation/CalculoLote.h"
#include "data/FiltroBase.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace payroll {

// One comparison month of the list.
struct MesDiferenca
{
    QString ano;   // "2024"
    QString mes;   // "01".."13"
    bool operator==(const MesDiferenca&) const = default;
};

// The list as it is kept: most recent first (year descending, then month descending).
void ordenarMeses(std::vector<MesDiferenca>& meses);

// The accumulated difference of a present value `atual` against the values of
// the listed months, most recent first: the reference is each month's own
// value, or, with `valorMesRecente`, the value of the most recent month that
// is not zero; only months with a value above zero add `atual` − reference;
// a total below zero gives 0.
sys::Currency CalculaDif(sys::Currency atual, const std::vector<sys::Currency>& valoresMaisRecentePrimeiro,
                         bool valorMesRecente);

struct FiltroDiferencas
{
    QString ano, mes, tipo;                // the target payroll (year, two-digit month, type letter)
    data::FiltroBaseEscolhas escolhas;     // registration, organ, posting, post, department, sector, budget
                                           // unit, source, the ticked bond types (of the bond)
    QString nivSal;                        // VF.CD_NIVSAL, empty: any
    QString cargaHoraria;                  // VF.HORAS_TRAB, empty: any
    QString evento;                        // an event the bond has in the comparison month, empty: any
    QString eventoBase;                    // the event compared (event mode)
    QString eventoDif;                     // the difference event written
    QString anoComparacao, mesComparacao;  // the month in the entry fields: the bonds with pay rows in it
    std::vector<MesDiferenca> meses;       // the comparison months, in any order
    bool valorMesRecente = false;          // the reference rule
    bool remuneracao = false;              // the contribution remuneration instead of the base event
};

inline const QString kMsgPreenchaCompetencia = QStringLiteral("Preencha o ano, mês e tipo de folha");
inline const QString kMsgEventoDiferenca = QStringLiteral("Informe um evento de diferença existente.");
inline const QString kMsgEventoBase = QStringLiteral("Informe um evento base existente.");
inline const QString kMsgMesesDiferenca = QStringLiteral("Adicione pelo menos um mês para o cálculo da diferença.");
inline const QString kMsgBaseNaRemuneracao =
    QStringLiteral("Para esse tipo de Operação \"Cálculo com base na Remuneração\" o Evento base não pode estar "
                   "preenchido");
inline const QString kMsgCalculoFinalizado = QStringLiteral("Cálculo finalizado!");

// The first refusal of the inputs, or empty: the base event filled in the
// remuneration mode; no target year (four digits), month or type; no month
// in the list; a difference event, or in event mode a base event, that names
// no event; a code of the filters that is no whole number, no bond type ticked.
QString validarDiferencas(db::Transaction& tx, const FiltroDiferencas& f);

// The values of the run in one grouped read: for each bond and competence
// ("YYYYMM") of the list and the target, the event value (the sum of
// VL_TOTAL_PRO of the base event, VL_TOTAL_DSP when the difference event is
// not a credit) or the remuneration (credits minus debits of the events that
// count for the contributions, over bond types of REG_PREV '1' or '2').
struct ValoresDiferenca
{
    QHash<QString, sys::Currency> valores;   // key: MATRICULA + "|" + YYYYMM
    sys::Currency valor(const QString& matricula, const QString& ano, const QString& mes) const;
};

// One bond the run writes for.
struct VinculoDiferenca
{
    QString matricula;
    std::int64_t cdFunciona = 0, departamento = 0, setor = 0, orgao = 0, lotacao = 0, fonte = 0, cargo = 0,
                 unidOrc = 0, vinculo = 0;
    std::optional<std::int64_t> nivSal;
    sys::Currency diferenca;                 // D
};

struct ResultadoDiferencas
{
    int selecionados = 0;                    // bonds selected
    int linhas = 0;                          // rows written (= bonds recomputed)
};

// The run (after validarDiferencas): commit, the selection (ordered by the
// two-bond flags, name, registration), the values, one row per bond (event
// mode: only where D is not 0), the bonds written recomputed, commit. A
// failure or a cancel (data::Abort) rolls back to the first commit.
ResultadoDiferencas executarDiferencas(db::Transaction& tx, const FiltroDiferencas& f, const QString& usuario,
                                       const QDate& hoje, data::MessageSink& mensagens,
                                       const calculation::ProgressoLote& progresso);

} // namespace payroll
