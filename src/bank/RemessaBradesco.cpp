#include "bank/RemessaBradesco.h"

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
        switch (m_o.layout) {
        case LayoutBradesco::ContaCorrente:
            w.lineLength = bradesco::kTamanhoCC;
            break;
        case LayoutBradesco::ContaSalario:
            w.lineLength = bradesco::kTamanhoSalario;
            break;
        case LayoutBradesco::Cnab240:
            w.lineLength = bradesco240::kTamanho;
            break;
        }
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_n = 0;
        m_centavos = 0;
        if (m_o.layout == LayoutBradesco::Cnab240) {
            m_soma = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, 120, 15});
            bradesco240::Empresa emp;
            emp.cnpj = m_e.cnpj;
            emp.codigo = m_o.codigoEmpresa.size() > 2 ? m_o.codigoEmpresa.mid(2, 6) : QString();
            emp.agencia = m_o.agencia.left(4);
            emp.dvAgencia = m_o.agencia.mid(4, 1);
            emp.conta = m_o.conta.left(11);
            emp.dvConta = m_o.conta.mid(11, 1);
            emp.nome = m_e.razaoSocial;
            w.write(bradesco240::layoutHeaderArquivo().line({emp, m_o.geracao}));
            bradesco240::HeaderLote hl;
            hl.empresa = emp;
            hl.logradouro = m_e.endereco;
            hl.numero = m_e.nrua.trimmed();
            hl.complemento = m_e.complemento;
            hl.cidade = m_e.municipio.nome;
            hl.cep = m_e.cep.trimmed();
            hl.uf = m_e.municipio.uf;
            w.write(bradesco240::layoutHeaderLote().line(hl));
            return;
        }
        const int inicio = m_o.layout == LayoutBradesco::ContaCorrente ? 127 : 387;
        const int largura = m_o.layout == LayoutBradesco::ContaCorrente ? 13 : 15;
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
        w.write(m_o.layout == LayoutBradesco::ContaCorrente ? bradesco::layoutHeaderCC().line(h)
                                                            : bradesco::layoutHeaderSalario().line(h));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override
    {
        if (l.valorLiquido.isZero() && m_o.zerado)
            m_o.zerado(l.matricula);
        if (m_o.layout == LayoutBradesco::Cnab240) {
            bradesco240::SegmentoA a;
            a.sequencia = 2 * m_n + 1;
            a.agencia = l.agencia.left(4);
            a.dvAgencia = l.agencia.mid(4);
            a.conta = l.conta.left(11);
            a.dvConta = l.conta.mid(11);
            a.nome = l.nome;
            a.documento = m_o.primeiroDocumento + m_n;
            a.dataPagamento = m_o.dataPagamento;
            a.valor = l.valorLiquido;
            bradesco240::SegmentoB b;
            b.sequencia = 2 * m_n + 2;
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
        } else {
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
            w.write(m_o.layout == LayoutBradesco::ContaCorrente ? bradesco::layoutDetalheCC().line(d)
                                                                : bradesco::layoutDetalheSalario().line(d));
        }
        ++m_n;
        if (m_o.contados)
            ++*m_o.contados;
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        const sys::Currency total = sys::Currency::fromCents(m_centavos);
        if (m_o.layout == LayoutBradesco::Cnab240) {
            w.write(bradesco240::layoutTrailerLote().line({2 * m_n + 2, total}));
            const qint64 registros = 2 * m_n + 4;
            w.expect(QStringLiteral("a quantidade de registros do arquivo"), registros, w.lines() + 1);
            w.write(bradesco240::layoutTrailerArquivo().line({registros}));
            return;
        }
        bradesco::Trailer t;
        t.sequencia = m_n + 2;
        t.total = total;
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), t.sequencia, w.lines() + 1);
        w.write(m_o.layout == LayoutBradesco::ContaCorrente ? bradesco::layoutTrailerCC().line(t)
                                                            : bradesco::layoutTrailerSalario().line(t));
    }

private:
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
