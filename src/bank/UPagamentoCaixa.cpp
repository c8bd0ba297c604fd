#include "bank/UPagamentoCaixa.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"
#include "bank/RemessaCnab240.h"

namespace bank::caixa {

namespace {
namespace caixa240_impl {

using textfile::cents;

} // namespace caixa240_impl
} // namespace

using namespace caixa240_impl;

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "104"),
        F::literal(4, "0000"),
        F::literal(8, "0"),
        F::blanks(9, 9),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::N(33, 6, QStringLiteral("Código do convênio"), &R::convenio),
        F::N(39, 2, QStringLiteral("Parâmetro de transmissão"), &R::parametroTransmissao),
        F::exact(41, 1, QStringLiteral("Ambiente do cliente"), &R::ambienteCliente),
        F::blanks(42, 4),
        F::literal(46, "0000"),
        F::blanks(50, 3),
        F::N(53, 5, QStringLiteral("Agência do convênio"), &R::agencia),
        F::digito(58, 1, QStringLiteral("Dígito da agência do convênio"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta do convênio"), &R::conta),
        F::digito(71, 1, QStringLiteral("Dígito da conta do convênio"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 30, QStringLiteral("Nome do banco"), &R::nomeBanco, 30),
    }, cnab240::geracao<R>(), {
        F::N(158, 6, QStringLiteral("Sequência do arquivo"), &R::sequencia),
        F::literal(164, "080"),
        F::literal(167, "01600"),
        F::blanks(172, 54),
        F::exact(226, 3, QStringLiteral("Código VAN"), &R::codigoVan),
        F::blanks(229, 12),
    }));
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, cnab240::juntar<R>({
        F::literal(1, "104"),
        F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote),
        F::literal(8, "1"),
        F::literal(9, "C"),
        F::literal(10, "30"),
        F::literal(12, "01"),
        F::literal(14, "041"),
        F::blanks(17, 1),
        F::literal(18, "2"),
        F::N(19, 14, QStringLiteral("CNPJ da entidade"), &R::cnpj),
        F::N(33, 6, QStringLiteral("Código do convênio"), &R::convenio),
        F::exact(39, 2, QStringLiteral("Tipo de compromisso"), &R::tipoCompromisso),
        F::N(41, 4, QStringLiteral("Número do compromisso"), &R::numeroCompromisso),
        F::N(45, 2, QStringLiteral("Parâmetro de transmissão"), &R::parametroTransmissao),
        F::blanks(47, 6),
        F::N(53, 5, QStringLiteral("Agência do convênio"), &R::agencia),
        F::digito(58, 1, QStringLiteral("Dígito da agência do convênio"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta do convênio"), &R::conta),
        F::digito(71, 1, QStringLiteral("Dígito da conta do convênio"), &R::dvConta),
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
        cnab240::inicioDetalhe<R>(F::literal(1, "104"), F::literal(4, "0001"), "A"), {
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::literal(18, "700"),
        F::literal(21, "104"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::digito(29, 1, QStringLiteral("Dígito da agência do favorecido"), &R::dvAgencia),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::digito(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::blanks(43, 1),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::A(74, 6, QStringLiteral("Número do documento da empresa"), &R::documentoEmpresa),
        F::blanks(80, 14),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "BRL"),
        F::literal(105, "000000000000000"),
        F::N(120, 15, QStringLiteral("Valor do pagamento"), [](const R& r) { return cents(r.valor); }),
        F::N(135, 9, QStringLiteral("Número do documento do banco"), &R::documentoBanco),
        F::blanks(144, 3),
        F::literal(147, "01"),
        F::literal(149, "N"),
        F::exact(150, 1, QStringLiteral("Tipo de pagamento"), &R::formaPagamento),
        F::N(151, 2, QStringLiteral("Dia do pagamento"),
             [](const R& r) { return r.dataPagamento.isValid() ? r.dataPagamento.toString(QStringLiteral("dd")) : QString(); }),
        F::literal(153, "00"),
        F::literal(155, "00000000"),
        F::literal(163, "000000000000000"),
        F::blanks(178, 40),
        F::literal(218, "00"),
        F::blanks(220, 10),
        F::literal(230, "0"),
        F::blanks(231, 10),
    }));
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    static const textfile::Layout<SegmentoB> l
        = cnab240::segmentoB<SegmentoB>("104", QStringLiteral("Complemento do favorecido"));
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l = cnab240::trailerLote<R>(F::literal(1, "104"), F::literal(4, "0001"), {
        cnab240::somaValores<R>(24, 18),
        F::literal(42, "000000000000000000"),
        F::literal(60, "000000"),
        F::blanks(66, 175),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    static const textfile::Layout<TrailerArquivo> l
        = cnab240::trailerArquivo<TrailerArquivo>(bank::Campo<TrailerArquivo>::literal(1, "104"));
    return l;
}

QString header_arquivo(const HeaderArquivo& r) { return layoutHeaderArquivo().line(r); }
QString header_lote(const HeaderLote& r) { return layoutHeaderLote().line(r); }
QString detalhe(const SegmentoA& r) { return layoutSegmentoA().line(r); }
QString detalhe2(const SegmentoB& r) { return layoutSegmentoB().line(r); }
QString Trailer_lote(const TrailerLote& r) { return layoutTrailerLote().line(r); }
QString Trailer_arquivo(const TrailerArquivo& r) { return layoutTrailerArquivo().line(r); }

} // namespace bank::caixa

namespace bank {

namespace {
namespace caixa240fmt_impl {

class FormatoCaixa240 final : public cnab240::Formato
{
public:
    FormatoCaixa240(const OpcoesPagamentoCaixa& o, const EntidadePagadora& e)
        : Formato(120, 15, true, caixa::layoutTrailerLote(), caixa::layoutTrailerArquivo()), m_o(o)
    {
        caixa::HeaderArquivo h;
        cnab240::pagadora(h, e, o.convenio, o.agencia, o.conta);
        h.parametroTransmissao = o.parametroTransmissao;
        h.ambienteCliente = o.ambienteCliente;
        h.geracao = cnab240::geracaoOuAgora(o.geracao);
        h.sequencia = o.remessa;
        h.codigoVan = o.codigoVan;
        caixa::HeaderLote hl;
        cnab240::pagadora(hl, e, o.convenio, o.agencia, o.conta);
        hl.tipoCompromisso = o.tipoCompromisso.left(2);
        hl.numeroCompromisso = o.numeroCompromisso;
        hl.parametroTransmissao = o.parametroTransmissao;
        cnab240::enderecoPagadora(hl, e);
        headers(caixa::layoutHeaderArquivo(), h, caixa::layoutHeaderLote(), hl);
    }

private:
    int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m, qint64 sequencia) override
    {
        caixa::SegmentoA a;
        a.sequencia = QString::number(sequencia);
        cnab240::favorecido(a, l, m_o.dataPagamento);
        // The company's document is the payment's number in the file.
        a.documentoEmpresa = QString::number(pagamentos() + 1).rightJustified(6, u'0');
        a.formaPagamento = m_o.tipoPagamento;
        caixa::SegmentoB b;
        b.sequencia = QString::number(sequencia + 1);
        cnab240::enderecoFavorecido(b, l, m);
        b.dataPagamento = m_o.dataPagamento;
        const QString la = caixa::detalhe(a);
        const QString lb = caixa::detalhe2(b);
        w.write(la);
        w.write(lb);
        return 2;
    }

    OpcoesPagamentoCaixa m_o;
};

} // namespace caixa240fmt_impl
} // namespace

QString verificarContaCaixa(const OpcoesPagamentoCaixa& o)
{
    const struct
    {
        const char* campo;
        const QString* valor;
        int largura;
    } campos[] = {{"Tipo de Pagamento", &o.tipoPagamento, 1},
                  {"Tipo de Compromisso", &o.tipoCompromisso, 2},
                  {"Ambiente Cliente", &o.ambienteCliente, 1},
                  {"Código VAN", &o.codigoVan, 3}};
    for (const auto& c : campos)
        if (c.valor->size() != c.largura)
            return QStringLiteral("O campo \"%1\" da conta do convênio deve ter %2 caractere(s); está com \"%3\". "
                                  "Corrija o cadastro da conta antes de gerar a remessa.")
                .arg(QString::fromUtf8(c.campo))
                .arg(c.largura)
                .arg(*c.valor);
    return {};
}

std::unique_ptr<FormatoRemessa> formatoCaixa240(const OpcoesPagamentoCaixa& o, const EntidadePagadora& e)
{
    return std::make_unique<caixa240fmt_impl::FormatoCaixa240>(o, e);
}

} // namespace bank
