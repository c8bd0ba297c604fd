#include "bank/RemessaBB.h"

#include "bank/RemessaCnab240.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

#include <QDir>
#include <QFileInfo>

namespace bank {

namespace {
namespace remessabb_impl {

// The payee's segments A and B as both layouts take them from the row.
void favorecidoBB(bb::SegmentoA& a, bb::SegmentoB& b, const LinhaRemessa& l, const Municipio& m, const QDate& data)
{
    cnab240::favorecido(a, l, data);
    cnab240::enderecoFavorecido(b, l, m);
    b.dataPagamento = data;
}

// CNAB 240: segment A and, by default, segment B per payment.
class FormatoBB final : public cnab240::Formato
{
public:
    FormatoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
        : Formato(120, 15, true, bb::layoutTrailerLote(), bb::layoutTrailerArquivo()), m_o(o)
    {
        headers(bb::layoutHeaderArquivo(), headerArquivoBB(o, e), bb::layoutHeaderLote(), headerLoteBB(o, e));
    }

private:
    int detalhes(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m, qint64 sequencia) override
    {
        bb::SegmentoA a;
        bb::SegmentoB b;
        favorecidoBB(a, b, l, m, m_o.dataPagamento);
        a.sequencia = QString::number(sequencia);
        w.write(bb::detalhe(a));
        if (!m_o.segmentoB)
            return 1;
        b.sequencia = QString::number(sequencia + 1);
        w.write(bb::detalhe2(b));
        return 2;
    }

    OpcoesPagamentoBB m_o;
};

// DEB473: a header, one detail per payment, a trailer, each numbered in the file.
class FormatoDeb473 final : public FormatoRemessa
{
public:
    FormatoDeb473(const OpcoesPagamentoBB& o, const EntidadePagadora& e) : m_o(o), m_h(headerArquivoBB(o, e)) {}

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = bb::kTamanhoDeb473;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_seq = 1;
        m_centavos = 0;
        m_soma = w.addTally({[](const QString& l) { return l.at(0) == u'1'; }, 129, 13});
        w.write(bb::headerDEB473(m_h));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override
    {
        bb::SegmentoA a;
        bb::SegmentoB b;
        favorecidoBB(a, b, l, m, m_o.dataPagamento);
        w.write(bb::detalheDEB473(m_h, a, b, ++m_seq));
        // The sum of the amounts as printed, cent by cent.
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        ++m_seq;
        w.expect(QStringLiteral("o sequencial do trailer"), m_seq, w.lines() + 1);
        w.write(bb::trailerDEB473(m_seq));
    }

private:
    OpcoesPagamentoBB m_o;
    bb::HeaderArquivo m_h;
    qint64 m_seq = 0; // the line's number in the file
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace remessabb_impl
} // namespace

EntidadePagadora entidadePagadora(const FuncaoGeral::DbCtx& c)
{
    return lerEntidadePagadora(c,
                               QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL, ENDERECO, NRUA, COMPLEMENTO, CEP, COD_IBGE "
                                              "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"),
                               {})
        .value_or(EntidadePagadora{});
}

std::optional<EntidadePagadora> lerEntidadePagadora(const FuncaoGeral::DbCtx& c, const QString& sql,
                                                    const FuncaoGeral::SqlParams& params)
{
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
    if (!q.next())
        return std::nullopt;
    EntidadePagadora e;
    e.cnpj = q.value(0).toString();
    e.razaoSocial = q.value(1).toString();
    e.endereco = q.value(2).toString();
    e.nrua = q.value(3).toString();
    e.complemento = q.value(4).toString();
    e.cep = q.value(5).toString();
    e.codIbge = q.value(6).toString().trimmed();
    q.close();
    if (!e.codIbge.isEmpty()) {
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT NOME_MUNICIPIO, COD_UF FROM MUNICIPIO WHERE COD_IBGE = :COD"),
                               {{QStringLiteral("COD"), db::Value(e.codIbge)}}, false, c.env);
        if (q.next())
            e.municipio = {q.value(0).toString(), q.value(1).toString().trimmed()};
    }
    return e;
}

bb::HeaderArquivo headerArquivoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    bb::HeaderArquivo h;
    // The agreement is a number of nine digits, filled with zeros on the left by its field.
    cnab240::pagadora(h, e, o.convenio.trimmed(), o.agencia, o.conta);
    h.codigoMovimento = o.codigoMovimento;
    h.geracao = cnab240::geracaoOuAgora(o.geracao);
    h.sequencia = QString::number(o.remessa);
    return h;
}

bb::HeaderLote headerLoteBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    bb::HeaderLote h;
    h.formaLancamento = o.formaLancamento;
    cnab240::pagadora(h, e, o.convenio.trimmed(), o.agencia, o.conta);
    h.codigoMovimento = o.codigoMovimento;
    cnab240::enderecoPagadora(h, e);
    return h;
}

std::unique_ptr<FormatoRemessa> formatoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    if (o.layout == LayoutBB::Deb473)
        return std::make_unique<remessabb_impl::FormatoDeb473>(o, e);
    return std::make_unique<remessabb_impl::FormatoBB>(o, e);
}

QString nomeArquivoGrupoBB(const QString& primeiro, const QString& ano, const QString& mes, const QString& valorGrupo)
{
    return QDir(QFileInfo(primeiro).absolutePath())
        .filePath(QStringLiteral("P") + ano.right(2) + mes + valorGrupo.rightJustified(6, u'0') + QStringLiteral(".rem"));
}

} // namespace bank
