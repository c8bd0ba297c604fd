#pragma once
// Collective dismissal: one set of dismissal data given to many bonds of the
// latest payroll at once. Each bond gets the date, the code and the reason in
// its register row and becomes inactive and unprocessed; optionally its pay
// rows of the latest competence are deleted; in the state CE its court record
// gets the act data (its own act number when asked). Nothing is computed.
//
// The run is one unit: after a commit, every bond of the list, then one
// commit; a failure or a cancel rolls everything back. In CE a bond whose
// court record is missing, or has no act number when the number is taken
// from it, is left out (decided before anything of it is written) and named
// in the result.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace payroll {

inline const QString kMsgSelecioneTipoFolha = QStringLiteral("Selecione o Tipo de Folha!");
inline const QString kMsgSemFuncionariosDeslig =
    QStringLiteral("Não existem funcionários para efetuar o desligamento!");
inline const QString kMsgDesligamentoConcluido = QStringLiteral("Operação completada com sucesso!");

// The kinds of dismissal of the court ("A - Aposentadoria" ...), the empty first item included.
const QStringList& tiposDesligamento();
// The kinds of act: "A-Ato", "D-Decreto", "P-Portaria", "C-Contrato".
const QStringList& tiposExpediente();

// The entry record.
struct DadosDesligamento
{
    QDate dataDeslig;
    QString codDeslig;          // two digits
    QString motivo;             // MOTIV_AFAST, upper case
    QString numExped;           // NUM_EXPED_DESLIG
    QString tipoDeslig;         // one letter
    QString tipoExped;          // one letter
    QDate dataExped;
    QDate dataPubli;
};

// The first required field left empty, as the two lines the operator sees
// ("Impossível prosseguir!" and "O campo <label> está vazio!"); empty when
// the record can be run. Date and code are always required; in CE every act
// field too, the act number only when it is not taken from each bond.
QString verificarDadosDesligamento(const DadosDesligamento& d, bool ce, bool numeroAutomatico);

// ------------------------------------------------------------------ search

struct FiltroDesligamento
{
    QString tipoFolha;                 // payroll-type letter; empty: refused
    // Basic codes (over the pay rows) or, with `avancado`, the lists (over the
    // bonds); the ticked bond types (over the pay rows).
    data::FiltroBaseEscolhas escolhas;
    QString cargoComissionado;         // FOLHA.CD_FUNCAO
    QString evento;                    // FOLHA.CD_PROVENTO
    QString nivelSalarial;             // the post of that salary level
    bool ce = false;                   // only bonds with a court record without dismissal act
};

struct LinhaDesligamento
{
    QString matricula;
    QString nome;
    QString setor;   // names as in the pay rows
    QString orgao;
};

// The latest competence of all pay rows ("YYYYMM"); empty when there are none.
QString competenciaFolhaMaisRecente(db::Transaction& tx);

// The active, processed bonds with pay rows of the type in the latest
// competence that the filters select, ordered by name (a bond with rows in two
// sectors comes twice). Raises data::FiltroBaseErro for a choice that cannot
// become a statement (no type, no bond type, a code that is no number).
std::vector<LinhaDesligamento> pesquisarDesligamento(db::Transaction& tx, const FiltroDesligamento& filtro);

// Adds a search's rows to the list: a registration already there (case
// aside) gets the new names, others are appended.
void acumularDesligamento(std::vector<LinhaDesligamento>& lista, const std::vector<LinhaDesligamento>& novas);

// ------------------------------------------------------------------ the run

struct OpcoesDesligamento
{
    QString tipoFolha;            // the pay rows deleted are of this type
    bool excluirEventos = false;  // "Excluir os Eventos da Folha ?"
    bool ce = false;
    bool numeroAutomatico = false;  // "Buscar Núm. Exped. automático ?" (CE)
};

struct ResultadoDesligamento
{
    int desligados = 0;
    QStringList semNumeroExpediente;   // CE, number taken from the record: left out
    QStringList semRegistroTcm;        // CE, no court record: left out
};

using ProgressoDesligamento = std::function<bool(int posicao, int total)>;

// Dismisses the bonds of the list in order. Raises data::FiltroBaseErro with
// the operator's message for an empty list or an incomplete record (nothing
// written). Otherwise: commit, the run, commit; a failure (naming the bond) or
// a cancel (progress false: data::Abort) rolls everything back and goes on up.
ResultadoDesligamento executarDesligamento(db::Transaction& tx, const DadosDesligamento& dados,
                                           const OpcoesDesligamento& opcoes, const std::vector<QString>& matriculas,
                                           const ProgressoDesligamento& progresso);

// The closing message: success, then the bonds left out, if any.
QString mensagemDesligamento(const ResultadoDesligamento& r);

} // namespace payroll
