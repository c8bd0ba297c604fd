#pragma once
// The Bradesco payment remittance over the shared run: the three layouts ("01" credit in current
// account, 200 characters; "02" credit in salary account, 500 characters; "03" CNAB 240), the
// proposed file names, and the four counters of PARAMS_SYSTEM it keeps (last payment code, last
// remittance number, the day's sequence and the last CNAB 240 document number), stored in the
// transaction that puts the file in place.

#include "bank/RemessaBB.h"
#include "bank/RemessaPagamento.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

namespace bank {

enum class LayoutBradesco { ContaCorrente, ContaSalario, Cnab240 };

// The layout of the combo's item by its first two characters ("01", "02", "03"); none for another.
std::optional<LayoutBradesco> layoutBradesco(const QString& item);

struct OpcoesPagamentoBradesco
{
    LayoutBradesco layout = LayoutBradesco::ContaCorrente;
    QString agencia;         // paying agency, 5 characters
    QString conta;           // paying account, 12 characters
    QString codigoEmpresa;   // "Cód.Empresa"
    QString remessa;         // "Remessa"
    QString codigoPagamento; // "Cód.Pag", 7 digits
    QDate dataPagamento;
    QDateTime geracao;       // invalid: now
    qint64 primeiroDocumento = 1; // CNAB 240: the first credit's document number
    // Called for each credit of zero net pay, with the bond's registration (the credit is written).
    std::function<void(const QString& matricula)> zerado;
    // Counts the credits written, when given.
    qint64* contados = nullptr;
};

// The paying account's entity when the account of bank "237", agency and account names one
// (CONTAS_ENTIDADE.CD_ENT), else the entity in use.
EntidadePagadora entidadeContaBradesco(const FuncaoGeral::DbCtx& c, const QString& agencia, const QString& conta);

std::unique_ptr<FormatoRemessa> formatoBradesco(const OpcoesPagamentoBradesco& o, const EntidadePagadora& e);

// The counters as stored; a null column reads as 0.
struct ContadoresBradesco
{
    qint64 ultimoPagamento = 0; // CODULTPAGBRA
    qint64 ultimaRemessa = 0;   // NUMREMPAGBRA
    QString seqPagData;         // SEQPAGDATA: "DDMM" of the last generation day and that day's count
    qint64 ultimoDocumento = 0; // NREM_PG_BRADESCO
};
ContadoresBradesco lerContadoresBradesco(db::Transaction& tx);

// A counter's next value as the form shows it: 7 digits.
QString proximoContador(qint64 ultimo);

// The proposed name: "FP" + DDMM + ("0", or the day's count + 1) + ".TST" for "01"; "SA" + DDMM +
// ("01", or the day's count + 1 in two digits) + ".REM" for the others. DDMM is the payment date's;
// the count goes on when `hoje` is the stored day.
QString nomeArquivoBradesco(LayoutBradesco layout, const QDate& dataPagamento, const QDate& hoje,
                            const QString& seqPagData);

// The day's sequence after a generation on `hoje`.
QString proximaSequenciaDia(const QDate& hoje, const QString& seqPagData);

// Stores the counters after a written file, uncommitted: the payment code and remittance number
// used, the day's sequence advanced, the document number advanced by the credits written.
void gravarContadoresBradesco(db::Transaction& tx, qint64 pagamento, qint64 remessa, const QDate& hoje,
                              qint64 creditos);

} // namespace bank
