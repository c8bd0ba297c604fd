#pragma once
// The rows every payslip model prints for one payroll: one row per pay row of FOLHA
// that moves money and counts in the net pay, joined with its posting, sector,
// department, event, funding source, person, municipality, bond, position, organ and
// bond type, in the order the payslips come out.
//
// The statement takes every choice as a bound parameter. A person without a
// municipality still gets a payslip (the municipality is joined on the left).

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QString>
#include <functional>

namespace payslips {

// What the payslip filter hands over.
struct EscolhasContraCheque
{
    data::FiltroBaseEscolhas filtro; // competence, bond types, basic codes or advanced lists
    QString banco;                   // "Banco": bank code, empty for every bank
    QString evento;                  // "Evento": only bonds that carry this event in the payroll (all their rows)
    QChar ordem = u'1';              // "Ordenar por": 1 name, 2 organ, 3 posting, 4 department,
                                     // 5 organ and sector, 6 position, 7 funding source
    bool duasVias = false;           // every payslip twice, keys ending "-1" and "-2"
};

struct ConsultaContraCheque
{
    QString sql;
    std::vector<std::pair<QString, db::Value>> params;
    bool historico = false; // the events' version of this payroll is read from PROVENTOS_HISTORICOS
};

// Whether the payroll keeps its own version of the events.
bool temHistorico(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha);

// The statement for the choices. Raises data::FiltroBaseErro (with the operator's
// message) for choices that cannot make a statement: no bond type ticked, a code that
// is no number, an event code that is no number.
ConsultaContraCheque consultaContraCheque(const EscolhasContraCheque& e, bool historico);

// One bond's payslips over a range of competences of one payroll type (the payslips
// by employee): the same rows a run by payroll of each competence gives that bond.
struct FaixaContraCheque
{
    QString anoIni, mesIni;   // first competence ("2026", "01")
    QString anoFim, mesFim;   // last competence
    QString tipoFolha;        // one letter
    QString matricula;        // the bond's registration as stored
};
ConsultaContraCheque consultaContraChequeFuncionario(const FaixaContraCheque& f);

// Reads the rows one by one, in order, never holding more than the current one;
// `aberta` sees the query once it runs (its columns), `linha` each row and returns
// false to stop. Returns the rows read.
std::int64_t lerContraCheques(db::Transaction& tx, const ConsultaContraCheque& c,
                              const std::function<bool(const db::Query&)>& linha,
                              const std::function<void(const db::Query&)>& aberta = {});

// All the rows as a report data source (the values converted as the reports keep them;
// the bond's MATRICULA, CD_FUNCIONA and FUNCAO, met again, as MATRICULA1, CD_FUNCIONA1, FUNCAO1).
// With `colunas`, only those columns are kept (what a model reads), in that order.
report::DataSource conjuntoContraCheque(db::Transaction& tx, const ConsultaContraCheque& c,
                                        const QStringList& colunas = {});

// The same rows as a forward cursor: read one by one as the layout prints them, never
// all held at once (a long run). The statement runs at once; `tx` must stay open until
// the layout is done.
report::DataSource cursorContraCheque(db::Transaction& tx, const ConsultaContraCheque& c,
                                      const QStringList& colunas = {});

} // namespace payslips
