#include "bank/UPagBradescoCNAB240.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaCnab240.h"

namespace bank::bradesco240 {

namespace {
namespace bradesco240_impl {

using textfile::cents;

QString zeroSeVazio(const QString& v) { return v.isEmpty() ? QStringLiteral("0") : v; }

// The company's fields, shared by both headers (positions 18 to 102).
template <class R>
void empresa(std::vector<textfile::Field<R>>& f, const Empresa R::*e)
{
    using F = bank::Campo<R>;
    f.push_back(F::literal(18, "2"));
    f.push_back(F::N(19, 14, QStringLiteral("CNPJ da entidade"), [e](const R& r) { return (r.*e).cnpj; }));
    f.push_back(F::A(33, 20, QStringLiteral("Código da empresa"), [e](const R& r) { return (r.*e).codigo; }));
    f.push_back(F::N(53, 5, QStringLiteral("Agência"), [e](const R& r) { return (r.*e).agencia; }));
    f.push_back(F::A(58, 1, QStringLiteral("Dígito da agência"), [e](const R& r) { return zeroSeVazio((r.*e).dvAgencia); }));
    f.push_back(F::N(59, 12, QStringLiteral("Conta"), [e](const R& r) { return (r.*e).conta; }));
    f.push_back(F::A(71, 1, QStringLiteral("Dígito da conta"), [e](const R& r) { return zeroSeVazio((r.*e).dvConta); }));
    f.push_back(F::blanks(72, 1));
    f.push_back(F::A(73, 30, QStringLiteral("Nome da entidade"), [e](const R& r) { return (r.*e).nome; }, 30));
}

} // namespace bradesco240_impl
} // namespace

using namespace bradesco240_impl;

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l = [] {
        std::vector<textfile::Field<R>> f{F::literal(1, "237"), F::literal(4, "0000"), F::literal(8, "0"), F::blanks(9, 9)};
        empresa(f, &R::empresa);
        f.push_back(F::literal(103, "Banco Bradesco S.A.           "));
        return textfile::Layout<R>(QStringLiteral("header de arquivo"), kTamanho,
                                   cnab240::juntar<R>(std::move(f), cnab240::geracao<R>(), {
                                       F::literal(158, "000001"),
                                       F::literal(164, "089"),
                                       F::literal(167, "01600"),
                                       F::blanks(172, 69),
                                   }));
    }();
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l = [] {
        std::vector<textfile::Field<R>> f{F::literal(1, "237"), F::literal(4, "0001"), F::literal(8, "1"),
                                          F::literal(9, "C"),   F::literal(10, "30"),  F::literal(12, "01"),
                                          F::literal(14, "045"), F::blanks(17, 1)};
        empresa(f, &R::empresa);
        f.push_back(F::blanks(103, 40));
        const auto endereco = cnab240::enderecoEntidade<R>(
            F::A(178, 15, QStringLiteral("Complemento do endereço da entidade"), &R::complemento));
        return textfile::Layout<R>(QStringLiteral("header de lote"), kTamanho,
                                   cnab240::juntar<R>(std::move(f), endereco, {
                                       F::literal(223, "01"),
                                       F::blanks(225, 16),
                                   }));
    }();
    return l;
}

const textfile::Layout<SegmentoA>& layoutSegmentoA()
{
    using R = SegmentoA;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento A"), kTamanho, {
        F::literal(1, "237"),
        F::literal(4, "0001"),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número do registro no lote"), [](const R& r) { return QString::number(r.sequencia); }),
        F::literal(14, "A"),
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::literal(18, "000"),
        F::literal(21, "237"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::A(29, 1, QStringLiteral("Dígito da agência do favorecido"), &R::dvAgencia),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::A(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::blanks(43, 1),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::N(74, 20, QStringLiteral("Número do documento"), [](const R& r) { return QString::number(r.documento); }),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "BRL"),
        F::literal(105, "000000000000000"),
        F::N(120, 15, QStringLiteral("Valor do pagamento"), [](const R& r) { return cents(r.valor); }),
        F::blanks(135, 20),
        F::N(155, 8, QStringLiteral("Data real do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::N(163, 15, QStringLiteral("Valor real do pagamento"), [](const R& r) { return cents(r.valor); }),
        F::blanks(178, 52),
        F::literal(230, "0"),
        F::blanks(231, 10),
    });
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    using R = SegmentoB;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento B"), kTamanho, {
        F::literal(1, "237"),
        F::literal(4, "0001"),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número do registro no lote"), [](const R& r) { return QString::number(r.sequencia); }),
        F::literal(14, "B"),
        F::blanks(15, 3),
        F::literal(18, "1"),
        F::N(19, 14, QStringLiteral("CPF do favorecido"), [](const R& r) { return r.cpf.trimmed(); }),
        F::A(33, 30, QStringLiteral("Logradouro do favorecido"), &R::rua, 30),
        F::N(63, 5, QStringLiteral("Número do endereço do favorecido"), [](const R& r) { return soDigitos(r.numero); }, 5),
        F::A(68, 15, QStringLiteral("Complemento do endereço do favorecido"), &R::complemento, 15),
        F::A(83, 15, QStringLiteral("Bairro do favorecido"), &R::bairro, 15),
        F::A(98, 20, QStringLiteral("Cidade do favorecido"), &R::cidade, 20),
        F::zerosRight(118, 8, QStringLiteral("CEP do favorecido"), [](const R& r) { return r.cep.trimmed(); }, 8),
        F::A(126, 2, QStringLiteral("UF do favorecido"), &R::uf, 2),
        F::N(128, 8, QStringLiteral("Data de vencimento"), [](const R& r) { return ddmmyyyy(r.vencimento); }),
        F::N(136, 15, QStringLiteral("Valor do documento"), [](const R& r) { return cents(r.valor); }),
        F::literal(151, "000000000000000000000000000000000000000000000000000000000000"),
        F::blanks(211, 15),
        F::literal(226, "0"),
        F::blanks(227, 14),
    });
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l = cnab240::trailerLote<R>(F::literal(1, "237"), F::literal(4, "0001"), {
        cnab240::somaValores<R>(24, 18),
        F::literal(42, "000000000000000000"),
        F::literal(60, "000000"),
        F::blanks(66, 175),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    static const textfile::Layout<TrailerArquivo> l = cnab240::trailerArquivoLoteUnico<TrailerArquivo>("237");
    return l;
}

} // namespace bank::bradesco240
