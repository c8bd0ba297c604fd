#include "bank/UPagamentoAmazonia.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"
#include "bank/RemessaCnab240.h"

namespace bank::amazonia {

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "003"),
        F::literal(4, "0000"),
        F::literal(8, "0"),
        F::blanks(9, 9),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::A(33, 20, QStringLiteral("Convênio"), &R::convenio),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::A(58, 1, QStringLiteral("Dígito da agência"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta),
        F::A(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::literal(103, "BANCO DA AMAZONIA S/A         "),
    }, cnab240::geracao<R>(), {
        F::literal(158, "000001"),
        F::literal(164, "030"),
        F::literal(167, "00000"),
        F::blanks(172, 69),
    }));
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "003"),
        F::literal(4, "0001"),
        F::literal(8, "1"),
        F::literal(9, "C"),
        F::literal(10, "30"),
        F::N(12, 2, QStringLiteral("Forma de lançamento"), &R::formaLancamento),
        F::literal(14, "020"),
        F::blanks(17, 1),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::A(33, 20, QStringLiteral("Convênio"), &R::convenio),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::A(58, 1, QStringLiteral("Dígito da agência"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta),
        F::A(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::blanks(103, 40),
    }, cnab240::enderecoEntidade<R>(
        F::A(178, 15, QStringLiteral("Complemento do endereço da entidade"), &R::complemento)), {
        F::blanks(223, 18),
    }));
    return l;
}

const textfile::Layout<SegmentoA>& layoutSegmentoA()
{
    using R = SegmentoA;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento A"), kTamanho, cnab240::juntar<R>(
        cnab240::inicioDetalhe<R>(F::literal(1, "003"), F::literal(4, "0001"), "A"), {
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::literal(18, "000"),
        F::literal(21, "003"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::A(29, 1, QStringLiteral("Dígito da agência do favorecido"), &R::dvAgencia),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::A(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::blanks(43, 1),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::blanks(74, 20),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "BRL"),
        F::literal(105, "000000000000000"),
        F::N(120, 15, QStringLiteral("Valor do pagamento"), [](const R& r) { return textfile::cents(r.valor); }),
        F::blanks(135, 83),
        F::blanks(218, 12),
        F::literal(230, "0"),
        F::blanks(231, 10),
    }));
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l = cnab240::trailerLote<R>(F::literal(1, "003"), F::literal(4, "0001"), {
        cnab240::somaValores<R>(24, 18),
        F::literal(42, "000000000000000000"),
        F::blanks(60, 181),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    static const textfile::Layout<TrailerArquivo> l = cnab240::trailerArquivoLoteUnico<TrailerArquivo>("003");
    return l;
}

QString header_arquivo(const HeaderArquivo& r) { return layoutHeaderArquivo().line(r); }
QString header_lote(const HeaderLote& r) { return layoutHeaderLote().line(r); }
QString detalhe(const SegmentoA& r) { return layoutSegmentoA().line(r); }
QString Trailer_lote(const TrailerLote& r) { return layoutTrailerLote().line(r); }
QString Trailer_arquivo(const TrailerArquivo& r) { return layoutTrailerArquivo().line(r); }

} // namespace bank::amazonia

namespace bank {

namespace {
namespace amazoniafmt_impl {

class FormatoAmazonia final : public cnab240::Formato
{
public:
    FormatoAmazonia(const OpcoesPagamentoAmazonia& o, const EntidadePagadora& e)
        : Formato(120, 15, false, amazonia::layoutTrailerLote(), amazonia::layoutTrailerArquivo()), m_o(o)
    {
        amazonia::HeaderArquivo h;
        cnab240::pagadora(h, e, o.convenio, o.agencia, o.conta);
        h.geracao = cnab240::geracaoOuAgora(o.geracao);
        amazonia::HeaderLote hl;
        hl.formaLancamento = o.formaLancamento;
        cnab240::pagadora(hl, e, o.convenio, o.agencia, o.conta);
        cnab240::enderecoPagadora(hl, e);
        headers(amazonia::layoutHeaderArquivo(), h, amazonia::layoutHeaderLote(), hl);
    }

private:
    // Segment A only.
    int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio&, qint64 sequencia) override
    {
        amazonia::SegmentoA a;
        a.sequencia = QString::number(sequencia);
        cnab240::favorecido(a, l, m_o.dataPagamento);
        w.write(amazonia::detalhe(a));
        return 1;
    }

    OpcoesPagamentoAmazonia m_o;
};

} // namespace amazoniafmt_impl
} // namespace

std::unique_ptr<FormatoRemessa> formatoAmazonia(const OpcoesPagamentoAmazonia& o, const EntidadePagadora& e)
{
    return std::make_unique<amazoniafmt_impl::FormatoAmazonia>(o, e);
}

} // namespace bank
