#pragma once
// Keeping the latest normal payroll in step with a bond just saved by either
// employee register form:
//  - IncluirAtivo (re-activation): an active, processed bond without any pay
//    row in the latest normal competence is offered a base-salary row (SB),
//    which is written through the pay-row store and computed at once by the
//    engine the configuration chooses;
//  - ExcluirInativo (deactivation): an inactive or not processed bond loses,
//    after a question, its normal rows of the latest competence of any type.
//
// The routines ask and show through what the caller supplies (no widgets
// here). The two forms differ only by ParametrosAtivacao.

#include "calculation/CalculoFolha.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ds {
class Dataset;
}

namespace calculation {
class ManutencaoFolha;
}

namespace employees {

// ------------------------------------------------------------ texts (trailing blanks are the program's)

inline const QString kMsgPerguntaSalarioBase = QStringLiteral(
    "Esse vínculo está ativo e processando em folha mas NÃO possui vencimentos na folha NORMAL da competência "
    "atual, deseja inserir o salário base ?  ");
inline const QString kMsgSemEventoSalarioBase =
    QStringLiteral("Não existe nenhum evento cadastrado como salário base, não será possível inserir.");
inline const QString kMsgSalarioBaseIncluido = QStringLiteral("Salário base incluído com sucesso.");
inline const QString kMsgErroSalarioBase = QStringLiteral("Erro ao tentar incluir o salário base.");
inline const QString kMsgSemFolhaNormal = QStringLiteral(
    " Não será possível incluir o salário base automaticamente, pois não existem folhas abertas. ");
inline const QString kMsgPerguntaNaoProcessa = QStringLiteral(
    "Esse vínculo foi marcado para não processar e possui vencimentos na folha atual, deseja excluí-los ?");
inline const QString kMsgPerguntaDesativado = QStringLiteral(
    "Esse vínculo foi desativado e possui vencimentos na folha normal da competência atual, deseja excluí-los ?  ");
inline const QString kMsgVencimentosExcluidos = QStringLiteral("Vencimentos excluídos com sucesso.");
inline const QString kMsgErroExcluirVencimentos = QStringLiteral("Erro ao tentar excluir os vencimentos da folha.");

// ------------------------------------------------------------ inputs

// The bond as saved (VINCULOS_FUNCIONARIO).
struct VinculoAtivacao
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QString ativo;          // 'S' / 'N'
    QString processa;       // 'S' / 'N'
    QString cdNivsal;       // empty when none
    std::int64_t orgao = 0, unidOrc = 0, setor = 0, lotacao = 0, departamento = 0, fonte = 0, cargo = 0;
    std::int64_t vinculo = 0;  // bond type (VINCULOS.CODIGO)
    QDate datAdmiss;
};
// The bond of the current record of a bond dataset (TDm.tblVincFunc).
VinculoAtivacao VinculoDoRegistro(const ds::Dataset& vinculo);

// A base-salary event offered in the picker.
struct EventoSalarioBase
{
    std::int64_t codigo = 0;
    QString nome;
};

// What the caller supplies to ask the operator.
struct DialogosAtivacao
{
    // A Yes/No warning question titled "Atenção"; true for Yes.
    std::function<bool(const QString& texto)> perguntar;
    // The base-salary event picker (TFrmListEveSB) over the events ordered by
    // name: the index chosen with "OK", none when closed any other way.
    std::function<std::optional<int>(const QList<EventoSalarioBase>&)> escolherEvento;
};

// Where the two forms differ.
struct ParametrosAtivacao
{
    // Second form: days of the SB row by the admission date (else 30).
    bool diasPelaAdmissao = false;
    // Second form: a bond type with NOT_SB 'S' is never offered a base salary.
    bool respeitarNotSb = false;
    // Second form: a missing normal competence is reported before anything
    // else (the first form says nothing: the first normal payroll's opening
    // offers the base salary to every active, processed bond).
    bool semCompetenciaAntes = false;
    // First form: the open maintenance form, whose busy flag is set while the
    // row is added and computed (null: not open, or not used).
    calculation::ManutencaoFolha* manutencao = nullptr;

    static ParametrosAtivacao primeiroCadastro(calculation::ManutencaoFolha* manutencao);
    static ParametrosAtivacao segundoCadastro();
};

// The run's surroundings.
struct AmbienteAtivacao
{
    FuncaoGeral::DbCtx db;                       // the main transaction
    db::Transaction* auditoria = nullptr;        // the audit database's transaction (may be inactive or null)
    calculation::Motores motores;                // the two engines
    QString usuario;                             // the operator (USUARIO of the row)
    QDate hoje;                                  // DAT_GERAR of the row
    data::MessageSink& mensagens;
    DialogosAtivacao dialogos;
};

enum class ResultadoAtivacao {
    NadaAFazer,      // the bond is not in the routine's state, or already has rows / none to delete
    Recusado,        // the operator answered No
    SemCompetencia,  // no normal payroll at all: reported, nothing added
    SemEvento,       // no base-salary event: reported
    Feito,           // row added and computed / rows deleted
    Falhou           // reported, both transactions rolled back to their last commit
};

// ------------------------------------------------------------ rules

// The latest normal competence "YYYYMM" (greatest ANO_REF||MES_REF of type 'N'); empty when none.
QString CompetenciaNormalAtual(db::Transaction& tx);

// Days of the base-salary row of a bond admitted on `admissao` in the
// competence "YYYYMM", on the pay formulas' 30-day month: 30 when admitted in
// an earlier month (or no date), otherwise 31 − the admission day, at least 1
// and at most 30 (day 10 gives 21, the 31st gives 1).
int DiasSalarioBase(const QDate& admissao, const QString& competencia);

ResultadoAtivacao IncluirAtivo(AmbienteAtivacao& ambiente, const VinculoAtivacao& vinculo,
                               const ParametrosAtivacao& parametros);
ResultadoAtivacao ExcluirInativo(AmbienteAtivacao& ambiente, const VinculoAtivacao& vinculo);

} // namespace employees
