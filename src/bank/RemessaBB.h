#pragma once
// The Banco do Brasil payment remittance over the shared run: the values its records take
// from the paying account, the entity and each row, in CNAB 240 (segment A and, by default,
// segment B per payment) or DEB473, and its files' names when split by group.

#include "bank/RemessaPagamento.h"
#include "bank/UPAgamentoBB.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace bank {

enum class LayoutBB { Cnab240, Deb473 };

struct OpcoesPagamentoBB
{
    LayoutBB layout = LayoutBB::Cnab240;
    QString agencia;          // paying agency: 4 digits and the check character
    QString conta;            // paying account: 11 characters and the check character
    QString convenio;         // the agreement (at most 9)
    qint64 remessa = 1;       // the file's sequence in its header (the account's ULT_REMESSA)
    QString codigoMovimento = QStringLiteral("0126");
    QString formaLancamento = QStringLiteral("01"); // "01" current account, "05" savings
    QDate dataPagamento;
    QDateTime geracao;        // the file header's date and time; invalid: now
    bool segmentoB = true;
};

// The entity in use as the records print it.
struct EntidadePagadora
{
    QString cnpj, razaoSocial, endereco, nrua, complemento, cep, codIbge;
    Municipio municipio;
};
EntidadePagadora entidadePagadora(const FuncaoGeral::DbCtx& c);
// The entity of the first row of `sql` (INSCRICAO, RAZAO_SOCIAL, ENDERECO, NRUA, COMPLEMENTO,
// CEP, COD_IBGE, in that order) with its municipality; none when the statement gives no row.
std::optional<EntidadePagadora> lerEntidadePagadora(const FuncaoGeral::DbCtx& c, const QString& sql,
                                                    const FuncaoGeral::SqlParams& params);

// The CNAB 240 file header and lot header of the options and the entity; the file header carries
// the remittance's number as the file's sequence.
bb::HeaderArquivo headerArquivoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e);
bb::HeaderLote headerLoteBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e);

// The format of one file of the remittance.
std::unique_ptr<FormatoRemessa> formatoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e);

// The name of a file after the first of a split run: the first file's folder, "P", the year's
// last two digits, the month, the group's value filled on the left with "0" to 6, ".rem".
QString nomeArquivoGrupoBB(const QString& primeiro, const QString& ano, const QString& mes, const QString& valorGrupo);

} // namespace bank
