#pragma once
// The answer to a loan partner's movement file: instalment by instalment, whether it was
// deducted, from the RETORNO_MARGEM rows of the working competence for the events of the
// movement file, in the Quantum Web/Zetra form (details of 208 characters) or the GENP form
// (245); and the Banco do Pará return from CONSIG_REG. Files go through the fixed-width writer:
// every field checked, the trailer checked against the details written, the file put in place
// only when complete (an earlier one stays untouched on any failure).

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "loans/MovimentoConsignado.h"
#include "platform/textfile/Reader.h"
#include "platform/textfile/Writer.h"

#include <QDate>

#include <functional>

namespace loans {

inline const QString kMsgInformeMovimento = QStringLiteral("Informe o caminho do arquivo de movimento.");
inline const QString kMsgInformeRetorno = QStringLiteral("Informe o caminho do arquivo de retorno.");
inline const QString kMsgRetornoSucesso = QStringLiteral("Operação completada com Sucesso....");
inline const QString kMsgInformarMotivos =
    QStringLiteral("Deseja informar os motivos dos empréstimos que não foram importados ?");
inline const QString kMsgFinalizarGeracao = QStringLiteral("Deseja finalizar e continuar a geração do arquivo ?");
inline const QString kMsgAbortarGeracao =
    QStringLiteral("Deseja abortar a geração do arquivo (SIM) ou editar os motivos novamente (NÃO) ?");
inline const QString kMotivoDescontado = QStringLiteral("Valor Descontado");
inline const QString kMotivoNaoDescontado = QStringLiteral("Funcionário fora de folha ou sem saldo");

// "###########0.00" with "." as decimal mark ("1234.50").
QString valorRetorno(sys::Currency valor);

// One RETORNO_MARGEM row as the details print it.
struct LinhaRetorno
{
    QString matricula, cpf, nome, nomePessoa;
    QString orgao, provento;
    sys::Currency valor, valorTotal;
    QString parcelaAtual, parcelaTotal;
    QString identificador, linha;
    QString primeiroDesconto, vencimento, averbacao;
    bool descontado = false; // GENP: a pay row of its bond, event and amount exists
};

struct CabecalhoRetorno
{
    QString razaoSocial;
    QString competencia; // YYYYMM
    QDate hoje;
};

QString linhaCabecalho(const CabecalhoRetorno& h);
QString linhaDetalheQw(const LinhaRetorno& l, const QString& competencia);
QString linhaDetalheGenp(const LinhaRetorno& l);
QString linhaTrailer(qint64 quantidade, sys::Currency soma);

// The events a movement file names on its "D" lines, in the order met, each once, as the
// register knows them (unknown codes are left out); a code that is no number is a line error.
struct EventosMovimento
{
    std::vector<std::int64_t> eventos;
    textfile::LineErrors erros;
};
EventosMovimento eventosDoMovimento(db::Transaction& tx, LayoutMovimento layout, textfile::Reader& arquivo,
                                    const std::function<void(qint64)>& progresso = {});

struct ResultadoRetorno
{
    qint64 detalhes = 0;
    sys::Currency soma;
};

// Writes the return file of the events to `destino` (replacing it when complete).
ResultadoRetorno escreverRetorno(db::Transaction& tx, LayoutMovimento layout, const std::vector<std::int64_t>& eventos,
                                 const QString& competencia, const QString& razaoSocial, const QDate& hoje,
                                 const QString& destino, const std::function<void(qint64, qint64)>& progresso = {},
                                 const textfile::Output::Rename& renomear = {});

// The button "Gerar Retorno": its checks and messages, the event pass, the file. False when it
// stopped with a message. With Banco do Pará the form keeps the button disabled.
bool gerarRetorno(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& movimento,
                  const QString& destino, const QDate& hoje, data::MessageSink& mensagens,
                  const std::function<void(const QString&, qint64, qint64)>& progresso = {});

// ------------------------------------------------------------------ Banco do Pará

struct PassosBanPara
{
    std::function<bool(const QString&)> perguntar; // Yes/No
    std::function<void()> editarMotivos;           // the reason editor, shown modally
    std::function<void(const QString&)> progresso;
};

// Matches every CONSIG_REG row of the competence with a pay row of its bond, event and amount
// (each pay row kept by one instalment at most), sets MOTIVO and CD_FOLHA, and commits;
// returns the rows left unmatched.
int analisarConsigReg(db::Transaction& tx, const QString& competencia,
                      const std::function<void(const QString&)>& progresso = {});

// The analysis, the questions about the reasons, then the file "01RC"; false when the operator
// gave up (no file).
bool gerarRetornoBanPara(db::Transaction& tx, const QString& competencia, const QString& destino,
                         const PassosBanPara& passos, const textfile::Output::Rename& renomear = {});

} // namespace loans
