#include "bank/UPagamentoCaixa.h"

#include "bank/CamposRemessa.h"
#include "bank/RemessaBB.h"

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
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de arquivo"), kTamanho, {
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
        F::N(58, 1, QStringLiteral("Dígito da agência do convênio"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta do convênio"), &R::conta),
        F::N(71, 1, QStringLiteral("Dígito da conta do convênio"), &R::dvConta),
        F::blanks(72, 1),
        F::A(73, 30, QStringLiteral("Nome da entidade"), &R::empresa, 30),
        F::A(103, 30, QStringLiteral("Nome do banco"), &R::nomeBanco, 30),
        F::blanks(133, 10),
        F::literal(143, "1"),
        F::N(144, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.geracao.date()); }),
        F::N(152, 6, QStringLiteral("Hora de geração"), [](const R& r) { return textfile::time(r.geracao.time()); }),
        F::N(158, 6, QStringLiteral("Sequência do arquivo"), &R::sequencia),
        F::literal(164, "080"),
        F::literal(167, "01600"),
        F::blanks(172, 54),
        F::exact(226, 3, QStringLiteral("Código VAN"), &R::codigoVan),
        F::blanks(229, 12),
    });
    return l;
}

const textfile::Layout<HeaderLote>& layoutHeaderLote()
{
    using R = HeaderLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de lote"), kTamanho, {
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
        F::N(58, 1, QStringLiteral("Dígito da agência do convênio"), &R::dvAgencia),
        F::N(59, 12, QStringLiteral("Conta do convênio"), &R::conta),
        F::N(71, 1, QStringLiteral("Dígito da conta do convênio"), &R::dvConta),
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
        F::literal(1, "104"),
        F::literal(4, "0001"),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, "A"),
        F::literal(15, "0"),
        F::literal(16, "00"),
        F::literal(18, "700"),
        F::literal(21, "104"),
        F::N(24, 5, QStringLiteral("Agência do favorecido"), &R::agencia),
        F::N(29, 1, QStringLiteral("Dígito da agência do favorecido"), &R::dvAgencia),
        F::N(30, 12, QStringLiteral("Conta do favorecido"), &R::conta),
        F::N(42, 1, QStringLiteral("Dígito da conta do favorecido"), &R::dvConta),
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
    });
    return l;
}

const textfile::Layout<SegmentoB>& layoutSegmentoB()
{
    using R = SegmentoB;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("segmento B"), kTamanho, {
        F::literal(1, "104"),
        F::literal(4, "0001"),
        F::literal(8, "3"),
        F::N(9, 5, QStringLiteral("Número sequencial do registro no lote"), &R::sequencia),
        F::literal(14, "B"),
        F::blanks(15, 3),
        F::literal(18, "1"),
        F::N(19, 14, QStringLiteral("CPF do favorecido"), &R::cpf),
        F::A(33, 30, QStringLiteral("Logradouro do favorecido"), &R::logradouro, 30),
        F::N(63, 5, QStringLiteral("Número do endereço do favorecido"), [](const R& r) { return soDigitos(r.numero); }, 5),
        F::A(68, 15, QStringLiteral("Complemento do favorecido"), &R::complemento, 15),
        F::A(83, 15, QStringLiteral("Bairro do favorecido"), &R::bairro, 15),
        F::A(98, 20, QStringLiteral("Cidade do favorecido"), &R::cidade, 20),
        F::zerosRight(118, 8, QStringLiteral("CEP do favorecido"), &R::cep, 8),
        F::A(126, 2, QStringLiteral("UF do favorecido"), &R::uf, 2),
        F::N(128, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::literal(136, "000000000000000000000000000000000000000000000000000000000000000000000000000"),
        F::blanks(211, 30),
    });
    return l;
}

const textfile::Layout<TrailerLote>& layoutTrailerLote()
{
    using R = TrailerLote;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de lote"), kTamanho, {
        F::literal(1, "104"),
        F::literal(4, "0001"),
        F::literal(8, "5"),
        F::blanks(9, 9),
        F::N(18, 6, QStringLiteral("Quantidade de registros do lote"),
             [](const R& r) { return QString::number(r.quantidadeRegistros); }),
        F::N(24, 18, QStringLiteral("Somatória dos valores"), [](const R& r) { return cents(r.soma); }),
        F::literal(42, "000000000000000000"),
        F::literal(60, "000000"),
        F::blanks(66, 175),
    });
    return l;
}

const textfile::Layout<TrailerArquivo>& layoutTrailerArquivo()
{
    using R = TrailerArquivo;
    using F = textfile::Fields<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de arquivo"), kTamanho, {
        F::literal(1, "104"),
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
QString detalhe2(const SegmentoB& r) { return layoutSegmentoB().line(r); }
QString Trailer_lote(const TrailerLote& r) { return layoutTrailerLote().line(r); }
QString Trailer_arquivo(const TrailerArquivo& r) { return layoutTrailerArquivo().line(r); }

} // namespace bank::caixa

namespace bank {

namespace {
namespace caixa240fmt_impl {

class FormatoCaixa240 final : public FormatoRemessa
{
public:
    FormatoCaixa240(const OpcoesPagamentoCaixa& o, const EntidadePagadora& e) : m_o(o)
    {
        m_h.cnpj = e.cnpj;
        m_h.convenio = o.convenio;
        m_h.parametroTransmissao = o.parametroTransmissao;
        m_h.ambienteCliente = o.ambienteCliente;
        m_h.agencia = o.agencia.left(4);
        m_h.dvAgencia = o.agencia.mid(4, 1);
        m_h.conta = o.conta.left(11);
        m_h.dvConta = o.conta.mid(11, 1);
        m_h.empresa = e.razaoSocial;
        m_h.geracao = o.geracao.isValid() ? o.geracao : QDateTime::currentDateTime();
        m_h.sequencia = o.remessa;
        m_h.codigoVan = o.codigoVan;
        m_hl.cnpj = e.cnpj;
        m_hl.convenio = o.convenio;
        m_hl.tipoCompromisso = o.tipoCompromisso.left(2);
        m_hl.numeroCompromisso = o.numeroCompromisso;
        m_hl.parametroTransmissao = o.parametroTransmissao;
        m_hl.agencia = m_h.agencia;
        m_hl.dvAgencia = m_h.dvAgencia;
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
        w.lineLength = caixa::kTamanho;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_k = 0;
        m_centavos = 0;
        m_lote = w.addTally({[](const QString& l) { return l.at(7) == u'1' || l.at(7) == u'3'; }, 0, 0});
        m_soma = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, 120, 15});
        w.write(caixa::header_arquivo(m_h));
        w.write(caixa::header_lote(m_hl));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override
    {
        ++m_k;
        caixa::SegmentoA a;
        a.sequencia = QString::number(2 * m_k - 1);
        a.agencia = l.agencia.left(4);
        a.dvAgencia = l.agencia.mid(4, 1);
        a.conta = l.conta.left(11);
        a.dvConta = l.conta.mid(11, 1);
        a.nome = l.nome;
        a.documentoEmpresa = QString::number(m_k).rightJustified(6, u'0');
        a.formaPagamento = m_o.tipoPagamento;
        a.dataPagamento = m_o.dataPagamento;
        a.valor = l.valorLiquido;
        caixa::SegmentoB b;
        b.sequencia = QString::number(2 * m_k);
        b.cpf = l.cpf;
        b.logradouro = l.rua;
        b.numero = l.nrua;
        b.complemento = l.complemento;
        b.bairro = l.bairro;
        b.cidade = m.nome;
        b.cep = l.cep;
        b.uf = m.uf;
        b.dataPagamento = m_o.dataPagamento;
        const QString la = caixa::detalhe(a);
        const QString lb = caixa::detalhe2(b);
        w.write(la);
        w.write(lb);
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        caixa::TrailerLote t;
        t.quantidadeRegistros = 2 * m_k + 2;
        t.soma = sys::Currency::fromCents(m_centavos);
        w.expect(QStringLiteral("a quantidade de registros do lote"), t.quantidadeRegistros, w.tally(m_lote).lines + 1);
        w.write(caixa::Trailer_lote(t));
        caixa::TrailerArquivo ta;
        ta.quantidadeRegistros = 2 * m_k + 4;
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), ta.quantidadeRegistros, w.lines() + 1);
        w.write(caixa::Trailer_arquivo(ta));
    }

private:
    OpcoesPagamentoCaixa m_o;
    caixa::HeaderArquivo m_h;
    caixa::HeaderLote m_hl;
    qint64 m_k = 0;
    qint64 m_centavos = 0;
    int m_lote = -1;
    int m_soma = -1;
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
