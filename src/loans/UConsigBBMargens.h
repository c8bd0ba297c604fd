#pragma once
// The Banco do Brasil consignment margin file ("CDC240", 240-character records): file header,
// one lot (header, one segment H detail per bond with positive net pay, trailer), file trailer.
//
// The bonds come from one grouped statement over the competence's pay rows: per bond, its net
// pay over the events that make up the net (in the rows the filter chooses) and, over all its
// rows of the payroll, the margin base and the instalments already committed, which the pure
// rule FuncaoGeral::MargemConsig turns into the free margin at 30 %. The file goes through the
// fixed-width writer: it is put in place only when complete, so a refusal (a negative net pay,
// nothing to write, a cancel) leaves no file and an earlier one untouched.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace loans {

inline const QString kMsgMargensNegativo = QStringLiteral(
    "Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente ");
inline const QString kMsgMargensVazio = QStringLiteral("Essa consulta não retornou nenhum registro.");

// The agreement field: the agreement code filled on the left with "0" to 9 digits, followed
// by the movement code ("123456" + "0126" -> "0001234560126").
QString convenioMargensBB(const QString& convenio, const QString& codigoMovimento);

// What the headers carry: the entity and the agreement account typed on the form.
struct CabecalhoMargensBB
{
    QString cnpj;        // ENTIDADE.INSCRICAO, 14 digits
    QString razaoSocial;
    QString convenio;    // EcodConv
    QString codigoMovimento = QStringLiteral("0126");
    QString agencia;     // 4 characters and the check character
    QString conta;       // 11 characters and the check character
    QDateTime geracao;
};

struct DetalheMargemBB
{
    qint64 sequencia = 0; // in the lot, from 1
    QString nome;
    QString cpf;
    QString matricula;
    sys::Currency margem;
};

// The record builders; each returns one 240-character line or raises textfile::FieldError.
QString header_arquivo(const CabecalhoMargensBB& h);
QString header_lote(const CabecalhoMargensBB& h);
QString detalhe(const DetalheMargemBB& d);
// `soma`: the lot total (the details' margins in cents, summed).
QString Trailer_lote(qint64 registrosLote, qint64 margens, qint64 somaCentavos);
QString Trailer_arquivo(qint64 lotes, qint64 registros);

// The run's choices: the filter's (competence, bond types, basic or advanced codes) and the
// agreement account.
struct SelecaoMargensBB
{
    data::FiltroBaseEscolhas filtro;
    sys::Currency percentual = sys::Currency::fromUnits(30);
};

// The selection statement with its bound values: one row per bond with an account at "001",
// with VALOR_LIQUIDO (net pay of the filtered rows), BASE_MARGEM, COMPROMETIDO and TOTAL_LINHAS.
// Raises data::FiltroBaseErro for choices that make no statement.
data::CondicaoFiltro consultaMargensBB(const SelecaoMargensBB& s);

// One bond as the statement gives it.
struct LinhaMargemBB
{
    QString matricula, nome, cpf;
    sys::Currency liquido, base, comprometido;
};

// Reads the statement to its end, row by row; returns the rows read.
qint64 lerMargensBB(db::Transaction& tx, const data::CondicaoFiltro& consulta,
                    const std::function<void(const LinhaMargemBB&, qint64 total)>& linha);

// A run that stopped with a message for the operator (no file).
class RecusaMargensBB : public std::runtime_error
{
public:
    explicit RecusaMargensBB(const QString& m) : std::runtime_error(m.toStdString()), m_mensagem(m) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct ResultadoMargensBB
{
    qint64 linhas = 0;    // rows read
    qint64 detalhes = 0;  // details written
    qint64 somaCentavos = 0;
};

// Writes the file to `destino`. `progresso(feitos, total)` after each row; false stops the run
// (no file). Raises RecusaMargensBB (negative net pay, no detail, stopped), textfile::Error
// (the file) or the database's error.
ResultadoMargensBB gerarMargensBB(const FuncaoGeral::DbCtx& c, const SelecaoMargensBB& s,
                                  const CabecalhoMargensBB& cabecalho, const QString& destino,
                                  const std::function<bool(qint64, qint64)>& progresso = {},
                                  const textfile::Output::Rename& renomear = {});

// The entity's CNPJ and name into the header (the row with ENT_PADRAO = 'S').
void lerEntidadeMargensBB(db::Transaction& tx, CabecalhoMargensBB& h);

} // namespace loans
