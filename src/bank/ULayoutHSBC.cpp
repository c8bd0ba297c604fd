#include "bank/ULayoutHSBC.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"
#include "bank/RemessaCnab240.h"

namespace bank::hsbc {

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "399"),
        F::literal(4, "0000"),
        F::literal(8, "0"),
        F::blanks(9, 9),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::A(33, 6, QStringLiteral("Código do convênio"), &R::convenio),
        F::blanks(39, 14),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::blanks(58, 1),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta),
        F::digito(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::literal(103, "HSBC                          "),
    }, cnab240::geracao<R>(), {
        F::N(158, 6, QStringLiteral("Sequência do arquivo"), &R::sequencia),
        F::literal(164, "020"),
        F::literal(167, "01600"),
        F::literal(172, "CPG"),
        F::literal(175, "Y2K"),
        F::blanks(178, 63),
    }));
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "399"),
        F::literal(4, "0001"),
        F::literal(8, "1"),
        F::literal(9, "C"),
        F::literal(10, "30"),
        F::literal(12, "01"),
        F::literal(14, "020"),
        F::blanks(17, 1),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::A(33, 6, QStringLiteral("Código do convênio"), &R::convenio),
        F::blanks(39, 14),
        F::N(53, 5, QStringLiteral("Agência"), &R::agencia),
        F::blanks(58, 1),
        F::N(59, 12, QStringLiteral("Conta"), &R::conta, 12),
        F::digito(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 40, QStringLiteral("Mensagem"), &R::mensagem),
    }, cnab240::enderecoEntidade<R>(F::blanks(178, 15)), {
        F::blanks(223, 18),
    }));
    return l;
}

const textfile::Layout<SegmentoA>& layoutSegmentoA()
{
    using R = SegmentoA;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento A"), kTamanho, cnab240::juntar<R>(
        cnab240::inicioDetalhe<R>(F::literal(1, "399"), F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote), "A"), {
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::blanks(18, 3),
        F::literal(21, "399"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::blanks(29, 1),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::digito(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::blanks(43, 1),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::A(74, 16, QStringLiteral("Número do documento da empresa"), &R::documentoEmpresa),
        F::blanks(90, 4),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "R$ "),
        F::blanks(105, 17),
        F::N(122, 13, QStringLiteral("Valor do pagamento"), [](const R& r) { return textfile::cents(r.valor); }),
        F::blanks(135, 106),
    }));
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    using R = SegmentoB;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento B"), kTamanho, cnab240::juntar<R>(
        cnab240::inicioDetalhe<R>(F::literal(1, "399"), F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote), "B"), {
        F::blanks(15, 3),
        F::literal(18, "1"),
        F::N(19, 14, QStringLiteral("CPF do favorecido"), &R::cpf),
        F::A(33, 30, QStringLiteral("Logradouro do favorecido"), &R::logradouro, 30),
        F::N(63, 5, QStringLiteral("Número do endereço do favorecido"), [](const R& r) { return soDigitos(r.numero); }, 5),
        F::A(68, 15, QStringLiteral("Complemento do favorecido"), &R::complemento, 15),
        F::A(83, 15, QStringLiteral("Bairro do favorecido"), &R::bairro, 15),
        F::A(98, 20, QStringLiteral("Cidade do favorecido"), &R::cidade, 20),
        F::N(118, 8, QStringLiteral("CEP do favorecido"), &R::cep),
        F::A(126, 2, QStringLiteral("UF do favorecido"), &R::uf, 2),
        F::blanks(128, 113),
    }));
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l
        = cnab240::trailerLote<R>(F::literal(1, "399"), F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote), {
              F::blanks(24, 3),
              cnab240::somaValores<R>(27, 15),
              F::blanks(42, 199),
          });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    using R = TrailerArquivo;
    static const textfile::Layout<R> l
        = cnab240::trailerArquivo<R>(bank::Campo<R>::exact(1, 3, QStringLiteral("Banco"), &R::banco));
    return l;
}

QString header_arquivo(const HeaderArquivo& r) { return layoutHeaderArquivo().line(r); }
QString header_lote(const HeaderLote& r) { return layoutHeaderLote().line(r); }
QString detalhe(const SegmentoA& r) { return layoutSegmentoA().line(r); }
QString detalheB(const SegmentoB& r) { return layoutSegmentoB().line(r); }
QString Trailer_lote(const TrailerLote& r) { return layoutTrailerLote().line(r); }
QString Trailer_arquivo(const TrailerArquivo& r) { return layoutTrailerArquivo().line(r); }

} // namespace bank::hsbc

namespace bank {

namespace {
namespace hsbcfmt_impl {

class FormatoHsbc final : public cnab240::Formato
{
public:
    FormatoHsbc(const OpcoesPagamentoHsbc& o, const EntidadePagadora& e)
        : Formato(122, 13, false, hsbc::layoutTrailerLote(), hsbc::layoutTrailerArquivo()), m_o(o)
    {
        hsbc::HeaderArquivo h;
        cnab240::pagadora(h, e, o.convenio, o.agencia, o.conta);
        h.geracao = cnab240::geracaoOuAgora(o.geracao);
        hsbc::HeaderLote hl;
        cnab240::pagadora(hl, e, o.convenio, o.agencia, o.conta);
        cnab240::enderecoPagadora(hl, e);
        headers(hsbc::layoutHeaderArquivo(), h, hsbc::layoutHeaderLote(), hl);
    }

private:
    int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m, qint64 sequencia) override
    {
        hsbc::SegmentoA a;
        a.sequencia = QString::number(sequencia);
        cnab240::favorecido(a, l, m_o.dataPagamento);
        a.documentoEmpresa = l.matricula.trimmed() + m_o.modificador;
        hsbc::SegmentoB b;
        b.sequencia = QString::number(sequencia + 1);
        cnab240::enderecoFavorecido(b, l, m);
        const QString la = hsbc::detalhe(a);
        const QString lb = hsbc::detalheB(b);
        w.write(la);
        w.write(lb);
        return 2;
    }

    OpcoesPagamentoHsbc m_o;
};

} // namespace hsbcfmt_impl
} // namespace

std::unique_ptr<FormatoRemessa> formatoHsbc(const OpcoesPagamentoHsbc& o, const EntidadePagadora& e)
{
    return std::make_unique<hsbcfmt_impl::FormatoHsbc>(o, e);
}

} // namespace bank
