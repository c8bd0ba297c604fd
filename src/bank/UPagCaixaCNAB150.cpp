#include "bank/UPagCaixaCNAB150.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"

namespace bank::caixa150 {

namespace {
namespace caixa150_impl {

QString aaaammdd(const QDate& d) { return textfile::date(d, textfile::DateForm::YYYYMMDD); }

} // namespace caixa150_impl
} // namespace

using caixa150_impl::aaaammdd;

const textfile::Layout<HeaderArquivo>& layoutHeader()
{
    using R = HeaderArquivo;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("registro A"), kTamanho, {
        F::literal(1, "A"),
        F::literal(2, "1"),
        F::A(3, 20, QStringLiteral("Código do convênio"), [](const R& r) { return r.convenio.rightJustified(5, u'0'); }),
        F::A(23, 20, QStringLiteral("Nome da empresa"), &R::empresa, 20),
        F::literal(43, "104"),
        F::literal(46, "CAIXA ECONOMICA FEDE"),
        F::N(66, 8, QStringLiteral("Data de geração"), [](const R& r) { return aaaammdd(r.geracao); }),
        F::N(74, 6, QStringLiteral("Sequência do arquivo"), [](const R& r) { return QString::number(r.nsa); }),
        F::literal(80, "04"),
        F::literal(82, "FOLHA PAGAMENTO  "),
        F::N(99, 4, QStringLiteral("Agência do convênio"), [](const R& r) { return r.agencia.left(4); }),
        F::A(103, 12, QStringLiteral("Conta do convênio"), [](const R& r) { return r.conta.rightJustified(11, u'0'); }),
        F::literal(115, "P"),
        F::literal(116, "P"),
        F::blanks(117, 27),
        F::literal(144, "000000"),
        F::blanks(150, 1),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalhe()
{
    using R = Detalhe;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("registro E"), kTamanho, {
        F::literal(1, "E"),
        F::A(2, 25, QStringLiteral("CPF do favorecido"), &R::cpf, 25),
        // The branch's four digits as registered, its check character after them (the layout has no
        // room for it); never the last four of five, which would shift the branch by one digit.
        F::N(27, 4, QStringLiteral("Agência do favorecido"), [](const R& r) { return r.agencia.trimmed().left(4); }),
        F::A(31, 14, QStringLiteral("Conta do favorecido"), [](const R& r) { return r.conta.rightJustified(12, u'0'); }),
        F::N(45, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return aaaammdd(r.dataPagamento); }),
        F::N(53, 15, QStringLiteral("Valor do crédito"), [](const R& r) { return textfile::cents(r.valor); }),
        F::literal(68, "03"),
        F::A(70, 60, QStringLiteral("Nome do favorecido"), &R::nome, 60),
        F::blanks(130, 14),
        F::N(144, 6, QStringLiteral("Número do registro"), [](const R& r) { return QString::number(r.sequencia); }),
        F::literal(150, "0"),
    });
    return l;
}

const textfile::Layout<Trailer>& layoutTrailer()
{
    using R = Trailer;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("registro Z"), kTamanho, {
        F::literal(1, "Z"),
        F::N(2, 6, QStringLiteral("Quantidade de registros"), [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::N(8, 17, QStringLiteral("Valor total"), [](const R& r) { return textfile::cents(r.valor); }),
        F::blanks(25, 119),
        F::N(144, 6, QStringLiteral("Número do registro"),
             [](const R& r) { return QString::number(r.quantidadeRegistros - 1); }),
        F::blanks(150, 1),
    });
    return l;
}

QString header_arquivo(const HeaderArquivo& r) { return layoutHeader().line(r); }
QString detalhe(const Detalhe& r) { return layoutDetalhe().line(r); }
QString Trailer_arquivo(const Trailer& r) { return layoutTrailer().line(r); }

} // namespace bank::caixa150

namespace bank {

namespace {
namespace caixa150fmt_impl {

class FormatoCaixa150 final : public FormatoRemessa
{
public:
    explicit FormatoCaixa150(const OpcoesPagamentoCaixa150& o) : m_o(o) {}

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = caixa150::kTamanho;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_n = 0;
        m_centavos = 0;
        m_soma = w.addTally({[](const QString& l) { return l.at(0) == u'E'; }, 53, 15});
        caixa150::HeaderArquivo h;
        h.convenio = m_o.convenio + m_o.tipoCompromisso + m_o.numeroCompromisso;
        h.empresa = maiusculasSemAcento(m_o.razaoSocial);
        h.geracao = m_o.dataServidor;
        h.nsa = m_o.remessa;
        h.agencia = m_o.agencia;
        h.conta = m_o.conta;
        w.write(caixa150::header_arquivo(h));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio&) override
    {
        caixa150::Detalhe d;
        d.cpf = l.cpf;
        d.agencia = l.agencia;
        d.conta = l.conta;
        d.dataPagamento = m_o.dataPagamento;
        d.valor = l.valorLiquido;
        d.nome = maiusculasSemAcento(l.nome);
        d.sequencia = ++m_n;
        w.write(caixa150::detalhe(d));
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        caixa150::Trailer t;
        t.quantidadeRegistros = m_n + 2;
        t.valor = sys::Currency::fromCents(m_centavos);
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), t.quantidadeRegistros, w.lines() + 1);
        w.write(caixa150::Trailer_arquivo(t));
    }

private:
    OpcoesPagamentoCaixa150 m_o;
    qint64 m_n = 0;
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace caixa150fmt_impl
} // namespace

std::unique_ptr<FormatoRemessa> formatoCaixa150(const OpcoesPagamentoCaixa150& o)
{
    return std::make_unique<caixa150fmt_impl::FormatoCaixa150>(o);
}

} // namespace bank
