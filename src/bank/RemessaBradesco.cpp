#include "bank/RemessaBradesco.h"

#include "bank/RemessaCnab240.h"
#include "bank/UPagBradesco.h"
#include "bank/UPagBradescoCNAB240.h"
#include "data/FuncaoGeralSql.h"

namespace bank {

namespace {
namespace remessabradesco_impl {

QString ddmm(const QDate& d) { return d.toString(QStringLiteral("ddMM")); }

// The day's count stored after the "DDMM" of SEQPAGDATA; 0 when it is no number.
int contagemDia(const QString& seq) { return seq.mid(4, 2).trimmed().toInt(); }

bool mesmoDia(const QDate& hoje, const QString& seq) { return seq.size() >= 4 && seq.left(4) == ddmm(hoje); }

// "03" CNAB 240: a segment A and a segment B per credit.
class FormatoBradesco240 final : public cnab240::Formato
{
public:
    FormatoBradesco240(const OpcoesPagamentoBradesco& o, const EntidadePagadora& e)
        : Formato(120, 15, false, bradesco240::layoutTrailerLote(), bradesco240::layoutTrailerArquivo()), m_o(o)
    {
        bradesco240::Empresa emp;
        emp.cnpj = e.cnpj;
        emp.codigo = o.codigoEmpresa.size() > 2 ? o.codigoEmpresa.mid(2, 6) : QString();
        cnab240::partirConta(emp, o.agencia, o.conta);
        emp.nome = e.razaoSocial;
        bradesco240::HeaderLote hl;
        hl.empresa = emp;
        hl.logradouro = e.endereco;
        hl.numero = e.nrua.trimmed();
        hl.complemento = e.complemento;
        hl.cidade = e.municipio.nome;
        hl.cep = e.cep.trimmed();
        hl.uf = e.municipio.uf;
        headers(bradesco240::layoutHeaderArquivo(), bradesco240::HeaderArquivo{emp, cnab240::geracaoOuAgora(o.geracao)},
                bradesco240::layoutHeaderLote(), hl);
    }

private:
    int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m, qint64 sequencia) override
    {
        if (l.valorLiquido.isZero() && m_o.zerado)
            m_o.zerado(l.matricula);
        bradesco240::SegmentoA a;
        a.sequencia = sequencia;
        a.agencia = l.agencia.left(4);
        a.dvAgencia = l.agencia.mid(4);
        a.conta = l.conta.left(11);
        a.dvConta = l.conta.mid(11);
        a.nome = l.nome;
        a.documento = m_o.primeiroDocumento + pagamentos();
        a.dataPagamento = m_o.dataPagamento;
        a.valor = l.valorLiquido;
        bradesco240::SegmentoB b;
        b.sequencia = sequencia + 1;
        b.cpf = l.cpf;
        b.rua = l.rua;
        b.numero = l.nrua.trimmed();
        b.complemento = l.complemento;
        b.bairro = l.bairro;
        b.cidade = m.nome;
        b.cep = l.cep;
        b.uf = m.uf;
        b.vencimento = m_o.dataPagamento;
        b.valor = l.valorLiquido;
        // Both lines are made before either is written: a refused value leaves no half credit.
        const QString la = bradesco240::layoutSegmentoA().line(a);
        const QString lb = bradesco240::layoutSegmentoB().line(b);
        w.write(la);
        w.write(lb);
        if (m_o.contados)
            ++*m_o.contados;
        return 2;
    }

    OpcoesPagamentoBradesco m_o;
};

// "01" credit in current account (200 characters) and "02" credit in salary account (500).
class FormatoBradesco final : public FormatoRemessa
{
public:
    FormatoBradesco(const OpcoesPagamentoBradesco& o, const EntidadePagadora& e) : m_o(o), m_e(e)
    {
        if (!m_o.geracao.isValid())
            m_o.geracao = QDateTime::currentDateTime();
    }

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = contaCorrente() ? bradesco::kTamanhoCC : bradesco::kTamanhoSalario;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_n = 0;
        m_centavos = 0;
        const int inicio = contaCorrente() ? 127 : 387;
        const int largura = contaCorrente() ? 13 : 15;
        m_soma = w.addTally({[](const QString& l) { return l.at(0) == u'1'; }, inicio, largura});
        bradesco::Header h;
        h.codigoEmpresa = m_o.codigoEmpresa;
        h.cnpj = m_e.cnpj;
        h.empresa = m_e.razaoSocial;
        h.remessa = m_o.remessa;
        h.agencia = m_o.agencia;
        h.conta = m_o.conta;
        h.dataPagamento = m_o.dataPagamento;
        h.geracao = m_o.geracao;
        w.write(contaCorrente() ? bradesco::layoutHeaderCC().line(h) : bradesco::layoutHeaderSalario().line(h));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio&) override
    {
        if (l.valorLiquido.isZero() && m_o.zerado)
            m_o.zerado(l.matricula);
        bradesco::Detalhe d;
        d.nome = l.nome;
        d.cpf = l.cpf;
        d.numeroPagamento = m_o.codigoPagamento.trimmed();
        d.agencia = l.agencia;
        d.conta = l.conta;
        d.matricula = l.matricula;
        d.valor = l.valorLiquido;
        d.dataPagamento = m_o.dataPagamento;
        d.sequencia = m_n + 2;
        w.write(contaCorrente() ? bradesco::layoutDetalheCC().line(d) : bradesco::layoutDetalheSalario().line(d));
        ++m_n;
        if (m_o.contados)
            ++*m_o.contados;
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        bradesco::Trailer t;
        t.sequencia = m_n + 2;
        t.total = sys::Currency::fromCents(m_centavos);
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), t.sequencia, w.lines() + 1);
        w.write(contaCorrente() ? bradesco::layoutTrailerCC().line(t) : bradesco::layoutTrailerSalario().line(t));
    }

private:
    bool contaCorrente() const { return m_o.layout == LayoutBradesco::ContaCorrente; }

    OpcoesPagamentoBradesco m_o;
    EntidadePagadora m_e;
    qint64 m_n = 0;
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace remessabradesco_impl
} // namespace

using namespace remessabradesco_impl;

std::optional<LayoutBradesco> layoutBradesco(const QString& item)
{
    const QString c = item.left(2);
    if (c == u"01")
        return LayoutBradesco::ContaCorrente;
    if (c == u"02")
        return LayoutBradesco::ContaSalario;
    if (c == u"03")
        return LayoutBradesco::Cnab240;
    return std::nullopt;
}

EntidadePagadora entidadeContaBradesco(const FuncaoGeral::DbCtx& c, const QString& agencia, const QString& conta)
{
    if (auto e = lerEntidadePagadora(
            c,
            QStringLiteral("SELECT FIRST 1 E.INSCRICAO, E.RAZAO_SOCIAL, E.ENDERECO, E.NRUA, E.COMPLEMENTO, "
                           "E.CEP, E.COD_IBGE FROM CONTAS_ENTIDADE C JOIN ENTIDADE E ON E.CODIGO = C.CD_ENT "
                           "WHERE C.BANCO = '237' AND C.AGENCIA = :AG AND C.CONTA = :CT ORDER BY C.CODIGO"),
            {{QStringLiteral("AG"), db::Value(agencia)}, {QStringLiteral("CT"), db::Value(conta)}}))
        return *e;
    return entidadePagadora(c);
}

std::unique_ptr<FormatoRemessa> formatoBradesco(const OpcoesPagamentoBradesco& o, const EntidadePagadora& e)
{
    if (o.layout == LayoutBradesco::Cnab240)
        return std::make_unique<FormatoBradesco240>(o, e);
    return std::make_unique<FormatoBradesco>(o, e);
}

ContadoresBradesco lerContadoresBradesco(db::Transaction& tx)
{
    ContadoresBradesco c;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 CODULTPAGBRA, NUMREMPAGBRA, SEQPAGDATA, NREM_PG_BRADESCO FROM PARAMS_SYSTEM"));
    q.execute();
    if (q.next()) {
        c.ultimoPagamento = q.value(0).isNull() ? 0 : q.value(0).toInt();
        c.ultimaRemessa = q.value(1).isNull() ? 0 : q.value(1).toInt();
        c.seqPagData = q.value(2).toString().trimmed();
        c.ultimoDocumento = q.value(3).isNull() ? 0 : q.value(3).toInt();
    }
    return c;
}

QString proximoContador(qint64 ultimo) { return QString::number(ultimo + 1).rightJustified(7, u'0'); }

QString nomeArquivoBradesco(LayoutBradesco layout, const QDate& dataPagamento, const QDate& hoje, const QString& seqPagData)
{
    const bool mesmo = mesmoDia(hoje, seqPagData);
    const int proximo = contagemDia(seqPagData) + 1;
    if (layout == LayoutBradesco::ContaCorrente)
        return QStringLiteral("FP") + ddmm(dataPagamento) + (mesmo ? QString::number(proximo) : QStringLiteral("0"))
               + QStringLiteral(".TST");
    return QStringLiteral("SA") + ddmm(dataPagamento)
           + (mesmo ? QString::number(proximo).rightJustified(2, u'0') : QStringLiteral("01")) + QStringLiteral(".REM");
}

QString proximaSequenciaDia(const QDate& hoje, const QString& seqPagData)
{
    if (!mesmoDia(hoje, seqPagData))
        return ddmm(hoje) + QStringLiteral("01");
    return ddmm(hoje) + QString::number(contagemDia(seqPagData) + 1).rightJustified(2, u'0');
}

void gravarContadoresBradesco(db::Transaction& tx, qint64 pagamento, qint64 remessa, const QDate& hoje, qint64 creditos)
{
    const ContadoresBradesco c = lerContadoresBradesco(tx);
    tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET CODULTPAGBRA = :PG, NUMREMPAGBRA = :REM, SEQPAGDATA = :SEQ, "
                              "NREM_PG_BRADESCO = :DOC"),
               {{QStringLiteral("PG"), pagamento},
                {QStringLiteral("REM"), remessa},
                {QStringLiteral("SEQ"), proximaSequenciaDia(hoje, c.seqPagData)},
                {QStringLiteral("DOC"), c.ultimoDocumento + creditos}});
}

} // namespace bank
