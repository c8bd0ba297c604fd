#include "bank/ULayoutHSBC.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"

namespace bank::hsbc {

const textfile::Layout<HeaderArquivo>& layoutHeaderArquivo()
{
    using R = HeaderArquivo;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, {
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
        F::N(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::literal(103, "HSBC                          "),
        F::blanks(133, 10),
        F::literal(143, "1"),
        F::N(144, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.geracao.date()); }),
        F::N(152, 6, QStringLiteral("Hora de geração"), [](const R& r) { return textfile::time(r.geracao.time()); }),
        F::N(158, 6, QStringLiteral("Sequência do arquivo"), &R::sequencia),
        F::literal(164, "020"),
        F::literal(167, "01600"),
        F::literal(172, "CPG"),
        F::literal(175, "Y2K"),
        F::blanks(178, 63),
    });
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, {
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
        F::N(71, 1, QStringLiteral("Dígito da conta"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 40, QStringLiteral("Mensagem"), &R::mensagem),
        F::A(143, 30, QStringLiteral("Logradouro da entidade"), &R::logradouro, 30),
        F::N(173, 5, QStringLiteral("Número do endereço da entidade"), [](const R& r) { return soDigitos(r.numero); }),
        F::blanks(178, 15),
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
        F::literal(1, "399"),
        F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, "A"),
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::blanks(18, 3),
        F::literal(21, "399"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::blanks(29, 1),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::N(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
        F::blanks(43, 1),
        F::A(44, 30, QStringLiteral("Nome do favorecido"), &R::nome, 30),
        F::A(74, 16, QStringLiteral("Número do documento da empresa"), &R::documentoEmpresa),
        F::blanks(90, 4),
        F::N(94, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(102, "R$ "),
        F::blanks(105, 17),
        F::N(122, 13, QStringLiteral("Valor do pagamento"), [](const R& r) { return textfile::cents(r.valor); }),
        F::blanks(135, 106),
    });
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    using R = SegmentoB;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento B"), kTamanho, {
        F::literal(1, "399"),
        F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, "B"),
        F::blanks(15, 3),
        F::literal(18, "1"),
        F::N(19, 14, QStringLiteral("CPF do favorecido"), &R::cpf),
        F::A(33, 30, QStringLiteral("Logradouro do favorecido"), &R::logradouro, 30),
        F::N(63, 5, QStringLiteral("Número do endereço do favorecido"), &R::numero, 5),
        F::A(68, 15, QStringLiteral("Complemento do favorecido"), &R::complemento, 15),
        F::A(83, 15, QStringLiteral("Bairro do favorecido"), &R::bairro, 15),
        F::A(98, 20, QStringLiteral("Cidade do favorecido"), &R::cidade, 20),
        F::N(118, 8, QStringLiteral("CEP do favorecido"), &R::cep),
        F::N(126, 2, QStringLiteral("UF do favorecido"), &R::uf),
        F::blanks(128, 113),
    });
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de lote"), kTamanho, {
        F::literal(1, "399"),
        F::N(4, 4, QStringLiteral("Lote de serviço"), &R::lote),
        F::literal(8, "5"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de registros do lote"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::blanks(24, 3),
        F::N(27, 15, QStringLiteral("Somatória dos valores"), [](const R& r) { return textfile::cents(r.soma); }),
        F::blanks(42, 199),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    using R = TrailerArquivo;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de arquivo"), kTamanho, {
        F::exact(1, 3, QStringLiteral("Banco"), &R::banco),
        F::literal(4, "9999"),
        F::literal(8, "9"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de lotes do arquivo"), [](const R& r) { return QString::number(r.quantidadeLotes); }),
        F::N(24, 6, QStringLiteral("Quantidade de registros do arquivo"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::N(30, 6, QStringLiteral("Quantidade de contas"), [](const R& r) { return QString::number(r.quantidadeContas); }),
        F::blanks(36, 205),
    });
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

class FormatoHsbc final : public FormatoRemessa
{
public:
    FormatoHsbc(const OpcoesPagamentoHsbc& o, const EntidadePagadora& e) : m_o(o)
    {
        m_h.cnpj = e.cnpj;
        m_h.convenio = o.convenio;
        m_h.agencia = o.agencia.left(4);
        m_h.conta = o.conta.left(11);
        m_h.dvConta = o.conta.mid(11, 1);
        m_h.empresa = e.razaoSocial;
        m_h.geracao = o.geracao.isValid() ? o.geracao : QDateTime::currentDateTime();
        m_hl.cnpj = e.cnpj;
        m_hl.convenio = o.convenio;
        m_hl.agencia = m_h.agencia;
        m_hl.conta = m_h.conta;
        m_hl.dvConta = m_h.dvConta;
        m_hl.empresa = e.razaoSocial;
        m_hl.logradouro = e.endereco;
        m_hl.numero = e.nrua;
        m_hl.cidade = e.municipio.nome;
        m_hl.cep = e.cep;
        m_hl.uf = e.municipio.uf;
    }

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = hsbc::kTamanho;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_k = 0;
        m_centavos = 0;
        m_soma = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, 122, 13});
        w.write(hsbc::header_arquivo(m_h));
        w.write(hsbc::header_lote(m_hl));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override
    {
        ++m_k;
        hsbc::SegmentoA a;
        a.sequencia = QString::number(2 * m_k - 1);
        a.agencia = l.agencia.left(4);
        a.conta = l.conta.left(11);
        a.dvConta = l.conta.mid(11, 1);
        a.nome = l.nome;
        a.documentoEmpresa = l.matricula.trimmed() + m_o.modificador;
        a.dataPagamento = m_o.dataPagamento;
        a.valor = l.valorLiquido;
        hsbc::SegmentoB b;
        b.sequencia = QString::number(2 * m_k);
        b.cpf = l.cpf;
        b.logradouro = l.rua;
        b.numero = l.nrua;
        b.complemento = l.complemento;
        b.bairro = l.bairro;
        b.cidade = m.nome;
        b.cep = l.cep;
        b.uf = m.uf;
        const QString la = hsbc::detalhe(a);
        const QString lb = hsbc::detalheB(b);
        w.write(la);
        w.write(lb);
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        hsbc::TrailerLote t;
        t.quantidadeRegistros = 2 * m_k + 2;
        t.soma = sys::Currency::fromCents(m_centavos);
        w.write(hsbc::Trailer_lote(t));
        hsbc::TrailerArquivo ta;
        ta.quantidadeRegistros = 2 * m_k + 4;
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), ta.quantidadeRegistros, w.lines() + 1);
        w.write(hsbc::Trailer_arquivo(ta));
    }

private:
    OpcoesPagamentoHsbc m_o;
    hsbc::HeaderArquivo m_h;
    hsbc::HeaderLote m_hl;
    qint64 m_k = 0;
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace hsbcfmt_impl
} // namespace

std::unique_ptr<FormatoRemessa> formatoHsbc(const OpcoesPagamentoHsbc& o, const EntidadePagadora& e)
{
    return std::make_unique<hsbcfmt_impl::FormatoHsbc>(o, e);
}

} // namespace bank
