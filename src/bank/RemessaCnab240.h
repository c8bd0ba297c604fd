#pragma once
// What the banks' CNAB 240 payment remittances have in common, so that each bank's unit keeps
// only what its layout makes different:
//  - the run of a file of one lot (Formato): file and lot headers, the detail records of each
//    payment numbered in the lot, the lot trailer with the count and the sum, the file trailer,
//    each figure checked against the lines written;
//  - the values the records take from the paying account, the entity and each row;
//  - the fields the banks' tables lay out alike: the generation date and time, the entity's
//    address, the start of a detail record, segment B and the trailers.
// A bank's table lists its own fields and takes the shared runs from here, with the names,
// widths and fills the banks have in common, so a refusal names a field alike in every bank.

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"
#include "bank/RemessaPagamento.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace bank::cnab240 {

constexpr int kTamanho = 240;

// ------------------------------------------------------------------ values

// An agency of 4 digits and its check character and an account of 11 characters and its check
// character, as the record's fields hold them (a record without the agency's check character
// takes the four digits only).
template <class R>
void partirConta(R& r, const QString& agencia, const QString& conta)
{
    r.agencia = agencia.left(4);
    if constexpr (requires { r.dvAgencia; })
        r.dvAgencia = agencia.mid(4, 1);
    r.conta = conta.left(11);
    r.dvConta = conta.mid(11, 1);
}

// The date and time a header prints: those given, or now.
inline QDateTime geracaoOuAgora(const QDateTime& geracao)
{
    return geracao.isValid() ? geracao : QDateTime::currentDateTime();
}

// The paying entity and its account, as the file and lot headers print them.
template <class H>
void pagadora(H& h, const EntidadePagadora& e, const QString& convenio, const QString& agencia, const QString& conta)
{
    h.cnpj = e.cnpj;
    h.convenio = convenio;
    partirConta(h, agencia, conta);
    h.empresa = e.razaoSocial;
}

// The entity's address in the lot header (its complement where the layout has one).
template <class H>
void enderecoPagadora(H& h, const EntidadePagadora& e)
{
    h.logradouro = e.endereco;
    h.numero = e.nrua;
    if constexpr (requires { h.complemento; })
        h.complemento = e.complemento;
    h.cidade = e.municipio.nome;
    h.cep = e.cep;
    h.uf = e.municipio.uf;
}

// Segment A's payee and amount from the row.
template <class A>
void favorecido(A& a, const LinhaRemessa& l, const QDate& dataPagamento)
{
    partirConta(a, l.agencia, l.conta);
    a.nome = l.nome;
    a.dataPagamento = dataPagamento;
    a.valor = l.valorLiquido;
}

// Segment B's CPF and address from the row and the payee's municipality.
template <class B>
void enderecoFavorecido(B& b, const LinhaRemessa& l, const Municipio& m)
{
    b.cpf = l.cpf;
    b.logradouro = l.rua;
    b.numero = l.nrua;
    b.complemento = l.complemento;
    b.bairro = l.bairro;
    b.cidade = m.nome;
    b.cep = l.cep;
    b.uf = m.uf;
}

// ------------------------------------------------------------------ fields

template <class R>
using Campos = std::vector<textfile::Field<R>>;

// Positions 133 to 157 of the file header: the date and time of generation (R::geracao).
template <class R>
Campos<R> geracao()
{
    using F = bank::Campo<R>;
    return {
        F::blanks(133, 10),
        F::literal(143, "1"),
        F::N(144, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.geracao.date()); }),
        F::N(152, 6, QStringLiteral("Hora de geração"), [](const R& r) { return textfile::time(r.geracao.time()); }),
    };
}

// Positions 143 to 222 of the lot header: the entity's address, with the layout's own field at
// 178 to 192 (the complement, or blanks).
template <class R>
Campos<R> enderecoEntidade(textfile::Field<R> complemento)
{
    using F = bank::Campo<R>;
    return {
        F::A(143, 30, QStringLiteral("Logradouro da entidade"), &R::logradouro, 30),
        F::N(173, 5, QStringLiteral("Número do endereço da entidade"), [](const R& r) { return soDigitos(r.numero); }),
        std::move(complemento),
        F::A(193, 20, QStringLiteral("Cidade da entidade"), &R::cidade, 20),
        F::N(213, 8, QStringLiteral("CEP da entidade"), &R::cep),
        F::A(221, 2, QStringLiteral("UF da entidade"), &R::uf),
    };
}

// Positions 1 to 14 of a detail record: the bank, the lot, "3", the record's number in the lot
// (R::sequencia) and the segment.
template <class R>
Campos<R> inicioDetalhe(textfile::Field<R> banco, textfile::Field<R> lote, const char* segmento)
{
    using F = bank::Campo<R>;
    return {
        std::move(banco),
        std::move(lote),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, segmento),
    };
}

// The fields of the parts, one after the other.
template <class R>
Campos<R> juntar(Campos<R> a, const Campos<R>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
template <class R>
Campos<R> juntar(Campos<R> a, const Campos<R>& b, const Campos<R>& c)
{
    return juntar<R>(juntar<R>(std::move(a), b), c);
}

// Segment B of lot 1 with the payment date after the address; `complemento` names the field of
// the payee's address complement.
template <class R>
textfile::Layout<R> segmentoB(const char* banco, const QString& complemento)
{
    using F = bank::Campo<R>;
    return textfile::Layout<R>(QStringLiteral("segmento B"), kTamanho, juntar<R>(
        inicioDetalhe<R>(F::literal(1, banco), F::literal(4, "0001"), "B"), {
        F::blanks(15, 3),
        F::literal(18, "1"),
        F::N(19, 14, QStringLiteral("CPF do favorecido"), &R::cpf),
        F::A(33, 30, QStringLiteral("Logradouro do favorecido"), &R::logradouro, 30),
        F::N(63, 5, QStringLiteral("Número do endereço do favorecido"), [](const R& r) { return soDigitos(r.numero); }, 5),
        F::A(68, 15, complemento, &R::complemento, 15),
        F::A(83, 15, QStringLiteral("Bairro do favorecido"), &R::bairro, 15),
        F::A(98, 20, QStringLiteral("Cidade do favorecido"), &R::cidade, 20),
        F::zerosRight(118, 8, QStringLiteral("CEP do favorecido"), &R::cep, 8),
        F::A(126, 2, QStringLiteral("UF do favorecido"), &R::uf, 2),
        F::N(128, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(136, "000000000000000000000000000000000000000000000000000000000000000000000000000"),
        F::blanks(211, 30),
    }));
}

// The lot trailer: the bank, the lot, "5", the lot's records (R::quantidadeRegistros), then the
// layout's own fields from position 24 (the sum, and what follows it).
template <class R>
textfile::Layout<R> trailerLote(textfile::Field<R> banco, textfile::Field<R> lote, const Campos<R>& resto)
{
    using F = bank::Campo<R>;
    Campos<R> f{
        std::move(banco),
        std::move(lote),
        F::literal(8, "5"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de registros do lote"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
    };
    return textfile::Layout<R>(QStringLiteral("trailer de lote"), kTamanho, juntar<R>(std::move(f), resto));
}

// The lot trailer's sum of the amounts (R::soma), in cents.
template <class R>
textfile::Field<R> somaValores(int inicio, int largura)
{
    return bank::Campo<R>::N(inicio, largura, QStringLiteral("Somatória dos valores"),
                                  [](const R& r) { return textfile::cents(r.soma); });
}

// The file trailer with its counts of lots, records and accounts (R::quantidadeLotes,
// R::quantidadeRegistros, R::quantidadeContas).
template <class R>
textfile::Layout<R> trailerArquivo(textfile::Field<R> banco)
{
    using F = bank::Campo<R>;
    return textfile::Layout<R>(QStringLiteral("trailer de arquivo"), kTamanho, {
        std::move(banco),
        F::literal(4, "9999"),
        F::literal(8, "9"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de lotes do arquivo"),
             [](const R& r) { return QString::number(r.quantidadeLotes); }),
        F::N(24, 6, QStringLiteral("Quantidade de registros do arquivo"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::N(30, 6, QStringLiteral("Quantidade de contas"), [](const R& r) { return QString::number(r.quantidadeContas); }),
        F::blanks(36, 205),
    });
}

// The file trailer of a layout that prints one lot and no accounts as constants; only the
// records are counted (R::quantidadeRegistros).
template <class R>
textfile::Layout<R> trailerArquivoLoteUnico(const char* banco)
{
    using F = bank::Campo<R>;
    return textfile::Layout<R>(QStringLiteral("trailer de arquivo"), kTamanho, {
        F::literal(1, banco),
        F::literal(4, "9999"),
        F::literal(8, "9"),
        F::blanks(9, 9),
        F::literal(18, "000001"),
        F::N(24, 6, QStringLiteral("Quantidade de registros do arquivo"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::literal(30, "000000"),
        F::blanks(36, 205),
    });
}

// ------------------------------------------------------------------ the run of one lot

// A CNAB 240 file of one lot. The bank's format gives its headers, the field tables of its
// trailers and the detail records of a payment; this keeps the counts and the sum of the amounts
// as printed, cent by cent, and checks the trailers against the lines written.
class Formato : public FormatoRemessa
{
public:
    textfile::WriterOptions opcoes() const override;
    void iniciar(textfile::Writer& w) override;
    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override;
    void terminar(textfile::Writer& w) override;

protected:
    // `inicioValor` (1-based) and `larguraValor`: where segment A prints the amount, which the
    // trailer's sum is checked against; `conferirLote`: the lot trailer's count is checked too.
    // The trailers are records TL (quantidadeRegistros, soma) and TA (quantidadeRegistros) with
    // their other values as they come.
    template <class TL, class TA>
    Formato(int inicioValor, int larguraValor, bool conferirLote, const textfile::Layout<TL>& trailerLote,
            const textfile::Layout<TA>& trailerArquivo)
        : m_inicioValor(inicioValor), m_larguraValor(larguraValor), m_conferirLote(conferirLote)
    {
        m_trailerLote = [&trailerLote](qint64 registros, sys::Currency soma) {
            TL t;
            t.quantidadeRegistros = registros;
            t.soma = soma;
            return trailerLote.line(t);
        };
        m_trailerArquivo = [&trailerArquivo](qint64 registros) {
            TA t;
            t.quantidadeRegistros = registros;
            return trailerArquivo.line(t);
        };
    }

    // The file and lot headers; their lines are made when the file starts, so that a value that
    // does not fit is refused as the entity's or the paying account's.
    template <class HA, class HL>
    void headers(const textfile::Layout<HA>& arquivo, HA h, const textfile::Layout<HL>& lote, HL hl)
    {
        m_headerArquivo = [&arquivo, h = std::move(h)] { return arquivo.line(h); };
        m_headerLote = [&lote, hl = std::move(hl)] { return lote.line(hl); };
    }

    // Writes the detail records of one payment and returns how many; `sequencia` is the number
    // the first of them takes in the lot.
    virtual int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m, qint64 sequencia) = 0;

    // The payments written before the one being written.
    qint64 pagamentos() const { return m_pagamentos; }

private:
    int m_inicioValor;
    int m_larguraValor;
    bool m_conferirLote;
    std::function<QString()> m_headerArquivo;
    std::function<QString()> m_headerLote;
    std::function<QString(qint64 registros, sys::Currency soma)> m_trailerLote;
    std::function<QString(qint64 registros)> m_trailerArquivo;
    qint64 m_detalhes = 0;
    qint64 m_pagamentos = 0;
    qint64 m_centavos = 0;
    int m_lote = -1;
    int m_soma = -1;
};

} // namespace bank::cnab240
