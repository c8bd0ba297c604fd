#pragma once
// The import of a loan partner's movement file into the latest normal payroll.
//
// Reading (nothing written): the file is read whole in its layout, every line checked; a
// header whose competence is not the working one ends the run; every distinct event is looked
// up once and validated. Writing, when the file is clean and the operator agrees: in one
// transaction, the events' rows of the competence are deleted from RETORNO_MARGEM, FOLHA and
// CONSIG_REG, one deduction row is added per instalment of a bond in the payroll, each
// instalment's outcome is recorded in RETORNO_MARGEM (and, for Banco do Pará, in CONSIG_REG),
// and the bonds of percentage events are recalculated together after the last instalment; the
// transaction is committed at the end. A failure or a cancel rolls everything back, to before
// the deletions: the payroll is as it was.
//
// The bonds and persons are read once and matched in memory; every statement is prepared once
// per run and every value bound.

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "loans/MovimentoConsignado.h"
#include "platform/textfile/Reader.h"

#include <QDate>

#include <functional>

namespace loans {

// 128 MB: a consignment movement (and the contract identifiers' file) has one line of at most a
// few hundred characters per contract; 100.000 contracts make some 30 MB.
inline constexpr qint64 kMaxBytesMovimentoConsig = qint64(128) << 20;

inline const QString kMsgInformeArquivo = QStringLiteral("Informe o caminho do arquivo.");
inline const QString kMsgArquivoInexistente = QStringLiteral("Arquivo Inexistente.");
inline const QString kMsgEscolhaLayout = QStringLiteral("Escolha o layout do arquivo de movimento.");
inline const QString kMsgSemParcelas =
    QStringLiteral("O arquivo não contém nenhuma parcela a importar. Nada foi alterado na folha.");
inline const QString kMsgSemFolhaNormal =
    QStringLiteral("Não existe folha Normal com lançamentos para receber a importação.");
inline const QString kMsgInconsistencias =
    QStringLiteral("Foram encontradas inconsistências no arquivo. Aguarde enquanto o sistema gera o relatório.");
inline const QString kMsgFolhaFechada = QStringLiteral("Esta folha já está fechada.");
inline const QString kMsgCancelada = QStringLiteral("Importação cancelada pelo usuário.");
inline const QString kMsgImportado = QStringLiteral("IMPORTADO");
inline const QString kMsgForaDeFolha = QStringLiteral("FORA DE FOLHA");
inline const QString kMsgSemCadastro = QStringLiteral("SEM CADASTRO NO SISTEMA");
inline const QString kEmpConsigBanPara = QStringLiteral("BANPARA");

// "Competências divergentes, ..." for the working competence and the file's.
QString mensagemCompetenciaDivergente(const QString& competencia, const QString& doArquivo);
// The question asked before the writing pass.
QString perguntaExclusao(const QString& competencia);

// The working competence: the latest that has normal pay rows ("YYYYMM"; empty when none).
QString competenciaTrabalho(db::Transaction& tx);

// What the reading pass gives.
struct LeituraMovimento
{
    std::vector<ParcelaConsignada> parcelas;
    std::vector<EventoArquivo> eventos;
    textfile::LineErrors erros;   // lines that could not be read
    bool competenciaDivergente = false; // a header names another competence (reading stopped there)
    QString competenciaArquivo;         // that header's competence
};

// Reads and checks the file in the layout, against the working competence; events are looked
// up through `tx` once each. `progresso(linha)` after each line; false stops the reading
// (data::Abort).
LeituraMovimento lerMovimento(db::Transaction& tx, LayoutMovimento layout, textfile::Reader& arquivo,
                              const QString& competencia, const std::function<bool(qint64)>& progresso = {});

// How the bonds of percentage events are recalculated: once each after the last instalment,
// or (as the program once did) after each of their instalments.
enum class RecalculoPercentual { UmaVezPorVinculo, PorParcela };

struct OpcoesImportacao
{
    QString usuario;          // USUARIO of the rows added
    QDate hoje;               // DAT_GERAR
    bool gravarFolha = true;  // false: only the outcome is recorded (the older GENP test movement)
    RecalculoPercentual recalculo = RecalculoPercentual::UmaVezPorVinculo;
    // Asked before each instalment (n from 1, of total); false cancels and undoes the run.
    std::function<bool(int, int)> progresso;
    // A fault injected after the k-th instalment has been written (tests of the undo).
    std::function<void(int)> aposParcela;
};

struct ResultadoGravacao
{
    int importadas = 0;
    int foraDeFolha = 0;
    int semCadastro = 0;
    int recalculados = 0;    // bonds recalculated
};

// The writing pass over clean rows (SITUACAO and MOTIVO of each set). Committed at the end;
// on any failure or cancel, rolled back (retaining) and the error goes on (data::Abort for a
// cancel). `mensagens` takes the calculation's messages.
ResultadoGravacao gravarMovimento(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& competencia,
                                  std::vector<ParcelaConsignada>& parcelas, const std::vector<EventoArquivo>& eventos,
                                  const OpcoesImportacao& opcoes, data::MessageSink& mensagens);

// The whole import as the button runs it, up to the report.
struct PassosImportacao
{
    // Yes/No question; true for Yes.
    std::function<bool(const QString&)> perguntar;
    // After each line read: (line, lines in the file).
    std::function<void(qint64, qint64)> progressoLeitura;
};

struct ResultadoImportacao
{
    enum class Fim {
        Parado,         // a message was shown, nothing written
        Inconsistente,  // the inconsistency report is due, nothing written
        Cancelado,      // the operator said No, nothing written
        Importado,      // written and committed: the import report is due
    };
    Fim fim = Fim::Parado;
    QString competencia;
    LeituraMovimento leitura;
    ResultadoGravacao gravacao;
};

ResultadoImportacao importarMovimento(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& caminho,
                                      const OpcoesImportacao& opcoes, const PassosImportacao& passos,
                                      data::MessageSink& mensagens);

// The rows as the import report orders them: event, situation, name, registration.
void ordenarParaRelatorio(std::vector<ParcelaConsignada>& parcelas);

} // namespace loans
