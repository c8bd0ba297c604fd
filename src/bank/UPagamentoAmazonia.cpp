#include "bank/UPagamentoAmazonia.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"

namespace bank::amazonia {

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, {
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
        F::blanks(133, 10),
        F::literal(143, "1"),
        F::N(144, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.geracao.date()); }),
        F::N(152, 6, QStringLiteral("Hora de geração"), [](const R& r) { return textfile::time(r.geracao.time()); }),
        F::literal(158, "000001"),
        F::literal(164, "030"),
        F::literal(167, "00000"),
        F::blanks(172, 69),
    });
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, {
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
        F::A(143, 30, QStringLiteral("Logradouro da entidade"), &R::logradouro, 30),
        F::N(173, 5, QStringLiteral("Número do endereço da entidade"), [](const R& r) { return soDigitos(r.numero); }),
        F::A(178, 15, QStringLiteral("Complemento do endereço da entidade"), &R::complemento),
        F::A(193, 20, QStringLiteral("Cidade da entidade"), &R::cidade, 20),
        F::N(213, 8, QStringLiteral("CEP da entidade"), &R::cep),
        F::A(221, 2, QStringLiteral("UF da entidade"), &R::uf),
        F::blanks(223, 18),
    });
    return l;
}

const textfile::Layout<SegmentoA>& layoutSegmentoA()
{
    using R = SegmentoA;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento A"), kTamanho, {
        F::literal(1, "003"),
        F::literal(4, "0001"),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, "A"),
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
    });
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de lote"), kTamanho, {
        F::literal(1, "003"),
        F::literal(4, "0001"),
        F::literal(8, "5"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de registros do lote"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::N(24, 18, QStringLiteral("Somatória dos valores"), [](const R& r) { return textfile::cents(r.soma); }),
        F::literal(42, "000000000000000000"),
        F::blanks(60, 181),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    using R = TrailerArquivo;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de arquivo"), kTamanho, {
        F::literal(1, "003"),
        F::literal(4, "9999"),
        F::literal(8, "9"),
        F::blanks(9, 9),
        F::literal(18, "000001"),
        F::N(24, 6, QStringLiteral("Quantidade de registros do arquivo"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::literal(30, "000000"),
        F::blanks(36, 205),
    });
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

class FormatoAmazonia final : public FormatoRemessa
{
public:
    FormatoAmazonia(const OpcoesPagamentoAmazonia& o, const EntidadePagadora& e) : m_o(o)
    {
        m_h.cnpj = e.cnpj;
        m_h.convenio = o.convenio;
        m_h.agencia = o.agencia.left(4);
        m_h.dvAgencia = o.agencia.mid(4, 1);
        m_h.conta = o.conta.left(11);
        m_h.dvConta = o.conta.mid(11, 1);
        m_h.empresa = e.razaoSocial;
        m_h.geracao = o.geracao.isValid() ? o.geracao : QDateTime::currentDateTime();
        m_hl.formaLancamento = o.formaLancamento;
        m_hl.cnpj = e.cnpj;
        m_hl.convenio = o.convenio;
        m_hl.agencia = m_h.agencia;
        m_hl.dvAgencia = m_h.dvAgencia;
        m_hl.conta = m_h.conta;
        m_hl.dvConta = m_h.dvConta;
        m_hl.empresa = e.razaoSocial;
        m_hl.logradouro = e.endereco;
        m_hl.numero = e.nrua;
        m_hl.complemento = e.complemento;
        m_hl.cidade = e.municipio.nome;
        m_hl.cep = e.cep;
        m_hl.uf = e.municipio.uf;
    }

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = amazonia::kTamanho;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_n = 0;
        m_centavos = 0;
        m_soma = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, 120, 15});
        w.write(amazonia::header_arquivo(m_h));
        w.write(amazonia::header_lote(m_hl));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio&) override
    {
        amazonia::SegmentoA a;
        a.sequencia = QString::number(++m_n);
        a.agencia = l.agencia.left(4);
        a.dvAgencia = l.agencia.mid(4, 1);
        a.conta = l.conta.left(11);
        a.dvConta = l.conta.mid(11, 1);
        a.nome = l.nome;
        a.dataPagamento = m_o.dataPagamento;
        a.valor = l.valorLiquido;
        w.write(amazonia::detalhe(a));
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        amazonia::TrailerLote t;
        t.quantidadeRegistros = m_n + 2;
        t.soma = sys::Currency::fromCents(m_centavos);
        w.write(amazonia::Trailer_lote(t));
        amazonia::TrailerArquivo ta;
        ta.quantidadeRegistros = m_n + 4;
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), ta.quantidadeRegistros, w.lines() + 1);
        w.write(amazonia::Trailer_arquivo(ta));
    }

private:
    OpcoesPagamentoAmazonia m_o;
    amazonia::HeaderArquivo m_h;
    amazonia::HeaderLote m_hl;
    qint64 m_n = 0;
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace amazoniafmt_impl
} // namespace

std::unique_ptr<FormatoRemessa> formatoAmazonia(const OpcoesPagamentoAmazonia& o, const EntidadePagadora& e)
{
    return std::make_unique<amazoniafmt_impl::FormatoAmazonia>(o, e);
}

} // namespace bank
