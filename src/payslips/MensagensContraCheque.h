#pragma once
// The payslip messages of a payroll (MENSAGENS_CC) as values: the candidates the
// payslip filter loads for its selection, the messages of a competence loaded once
// per run, and the choice of one bond's message among them, made in memory.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"

#include <QString>
#include <optional>
#include <vector>

namespace payslips {

struct MensagemCC
{
    std::int64_t codigo = 0;
    QString ano, mes, tipoFolha;
    QString mensagem;  // models 1, 2, 3, 7, 8
    QString mensagem6; // model 6
    QString vinculos;  // bond-type codes joined by commas
    // Targets; all empty: a message for everybody.
    QString funcionario, matricula, orgao, unidOrc, setor, depto, lotacao, cargo, fonte;

    bool semAlvo() const;
};

// The messages of a competence and payroll type, by CODIGO.
std::vector<MensagemCC> mensagensCompetencia(db::Transaction& tx, const QString& ano, const QString& mes,
                                             const QString& tipoFolha);

// The payslip filter's selection of messages: the basic edits as typed (organ,
// budget unit and sector by their numbers), or the advanced lists.
struct FiltroMensagens
{
    bool avancado = false;
    QString funcionario, matricula, setor, orgao, cargo, fonte, lotacao, depto, unidOrc;
    data::FiltroLista matriculas, orgaos, lotacoes, cargos, deptos, setores, fontes;
};

// The candidate messages of the payroll for the selection, every value bound; the
// first (lowest CODIGO) is the row the models 2, 6 and 7 consult; none: nullopt.
std::optional<MensagemCC> carregaMensagem(db::Transaction& tx, const QString& ano, const QString& mes,
                                          const QString& tipoFolha, const FiltroMensagens& filtro);

// What one payslip contributes to the choice.
struct AlvoMensagem
{
    QString matricula;          // MATRICULA1: the bond
    std::int64_t pessoa = 0;    // CD_FUNCIONA
    std::int64_t tipoVinculo = 0;
    QString numeroSetor;        // NUM_ORGAO || NUM_UO || NUM_SETOR of the bond's sector
    QString orgao;              // the bond's organ code, padded with '0' to two
    bool aniversario = false;   // born in the payslip's month
};

// Models 2 and 7: the birthday line, else the first of the personal, sector, organ
// and general messages that exists (bond types compared as whole codes). `corrente`
// is the filter's consulted row. Lines of the memo.
QStringList mensagemModelo2(const std::vector<MensagemCC>& competencia, const std::optional<MensagemCC>& corrente,
                            const AlvoMensagem& alvo);

// Model 6: the personal (bond and person both), sector or organ message, then the
// general one as a further line; the birthday, then the observation, replace it.
QStringList mensagemModelo6(const std::vector<MensagemCC>& competencia, const std::optional<MensagemCC>& corrente,
                            const AlvoMensagem& alvo, const QString& observacao);

} // namespace payslips
