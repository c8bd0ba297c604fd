#pragma once
// The Banpará payment and account-registration files over the shared run: one OK writes both into
// the chosen folder ("CADASTRO" + organ code + ".txt" and "CREDITO" + organ code + ".txt"), both in
// place or neither. The payment file has one 120-character credit of net pay per row; the
// registration file one line per row with the person's and the bond's data (482 characters, or 582
// with the gross income of the "Novo layout de geração"). The person data come from one set-based
// reading walked beside the selection, both ordered by registration.

#include "bank/RemessaPagamento.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bank::banpara {

struct Header
{
    QString convenio;    // the account's COD_CONV (characters 2 to 9 print)
    QString orgaoBanco;  // the account's COD_ORG_BANCO
    QDateTime geracao;
    QString tipoPagamento; // "00", or the eventual sequence "01" to "10"
    QString referencia;    // year and two-digit month
    QDate dataPagamento;
};

struct Detalhe
{
    QString matricula;
    QString banco, agencia, conta;
    sys::Currency valor;
};

struct Trailer
{
    qint64 linhas = 0;
    sys::Currency total;
};

// The person's and the bond's data of a registration line.
struct Cadastro
{
    QString matricula;
    QString cpf, rg, orgEmissor, ufRg, nome;
    QDate admissao;
    QString rua, complemento, bairro, nrua, municipio, uf, cep;
    QString vincBB;
    QString telefone;
    QDate nascimento;
    QString pai, mae, sexo, grauInstrucao;
    QString agencia, conta, tipoConta;
    sys::Currency rendaBruta;
};

constexpr int kTamanhoPagamento = 120;
constexpr int kTamanhoCadastro = 482;
constexpr int kTamanhoCadastroNovo = 582;

const textfile::Layout<Header>& layoutHeader();
const textfile::Layout<Detalhe>& layoutDetalhe();
const textfile::Layout<Trailer>& layoutTrailer();
const textfile::Layout<Header>& layoutHeaderCadastro(bool novo);
const textfile::Layout<Cadastro>& layoutDetalheCadastro(bool novo);
const textfile::Layout<Trailer>& layoutTrailerCadastro(bool novo);

// An amount as a plain decimal number with a comma, no thousands separator and as many decimals as
// it needs ("1234,5", "1234", "0,0125"), whatever the machine's settings.
QString decimalVirgula(sys::Currency v);

} // namespace bank::banpara

namespace bank {

struct OpcoesBanPara
{
    QString convenio;
    QString orgaoBanco;
    QString tipoPagamento = QStringLiteral("00");
    QDate dataPagamento;
    QDateTime geracao; // invalid: now
    bool novoLayout = false;
    QString arquivoCadastro; // the registration file's full name
};

// The rows of the selection the registration file needs, one per registration of the selection
// (per bond; per person when unified), ordered by it; the bank's bonds only.
data::CondicaoFiltro consultaCadastroBanPara(const SelecaoRemessa& s);

// The names of both files in `pasta`: {registration, payment}.
std::pair<QString, QString> arquivosBanPara(const QString& pasta, const QString& orgaoBanco);

// The format of the payment file, which also writes the registration file; the selection must be
// ordered by registration (SelecaoRemessa::ordemMatricula).
std::unique_ptr<FormatoRemessa> formatoBanPara(db::Transaction& tx, const SelecaoRemessa& s, const OpcoesBanPara& o);

} // namespace bank
