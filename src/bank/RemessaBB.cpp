#include "bank/RemessaBB.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

#include <QDir>
#include <QFileInfo>

namespace bank {

namespace {
namespace remessabb_impl {

class FormatoBB final : public FormatoRemessa
{
public:
    FormatoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
        : m_o(o), m_h(headerArquivoBB(o, e)), m_hl(headerLoteBB(o, e))
    {
    }

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = cnab() ? bb::kTamanhoCnab240 : bb::kTamanhoDeb473;
        return w;
    }

    void iniciar(textfile::Writer& w) override
    {
        m_detalhes = 0;
        m_seqLote = 0;
        m_centavos = 0;
        if (cnab()) {
            // The lot's records so far (its header and details) and the amounts of its segments A.
            m_lote = w.addTally({[](const QString& l) { return l.at(7) == u'1' || l.at(7) == u'3'; }, 0, 0});
            m_soma = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, 120, 15});
            w.write(bb::header_arquivo(m_h));
            w.write(bb::header_lote(m_hl));
        } else {
            m_seq = 1;
            m_soma = w.addTally({[](const QString& l) { return l.at(0) == u'1'; }, 129, 13});
            w.write(bb::headerDEB473(m_h));
        }
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m) override
    {
        bb::SegmentoA a;
        a.agencia = l.agencia.left(4);
        a.dvAgencia = l.agencia.mid(4, 1);
        a.conta = l.conta.left(11);
        a.dvConta = l.conta.mid(11, 1);
        a.nome = l.nome;
        a.dataPagamento = m_o.dataPagamento;
        a.valor = l.valorLiquido;
        bb::SegmentoB b;
        b.cpf = l.cpf;
        b.logradouro = l.rua;
        b.numero = l.nrua;
        b.complemento = l.complemento;
        b.bairro = l.bairro;
        b.cidade = m.nome;
        b.cep = l.cep;
        b.uf = m.uf;
        b.dataPagamento = m_o.dataPagamento;
        if (cnab()) {
            a.sequencia = QString::number(++m_seqLote);
            w.write(bb::detalhe(a));
            ++m_detalhes;
            if (m_o.segmentoB) {
                ++m_detalhes;
                ++m_seqLote;
                b.sequencia = QString::number(m_detalhes);
                w.write(bb::detalhe2(b));
            }
        } else {
            w.write(bb::detalheDEB473(m_h, a, b, ++m_seq));
            ++m_detalhes;
        }
        // The sum of the amounts as printed, cent by cent.
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        if (cnab()) {
            bb::TrailerLote t;
            t.quantidadeRegistros = m_detalhes + 2;
            t.soma = sys::Currency::fromCents(m_centavos);
            w.expect(QStringLiteral("a quantidade de registros do lote"), t.quantidadeRegistros, w.tally(m_lote).lines + 1);
            w.write(bb::Trailer_lote(t));
            bb::TrailerArquivo ta;
            ta.quantidadeLotes = 1;
            ta.quantidadeRegistros = m_detalhes + 4;
            ta.quantidadeContas = 0;
            w.expect(QStringLiteral("a quantidade de registros do arquivo"), ta.quantidadeRegistros, w.lines() + 1);
            w.write(bb::Trailer_arquivo(ta));
        } else {
            ++m_seq;
            w.expect(QStringLiteral("o sequencial do trailer"), m_seq, w.lines() + 1);
            w.write(bb::trailerDEB473(m_seq));
        }
    }

private:
    bool cnab() const { return m_o.layout == LayoutBB::Cnab240; }

    OpcoesPagamentoBB m_o;
    bb::HeaderArquivo m_h;
    bb::HeaderLote m_hl;
    qint64 m_detalhes = 0; // detail records of the lot
    qint64 m_seqLote = 0;  // the record's number in the lot
    qint64 m_seq = 0;      // DEB473: the line's number in the file
    qint64 m_centavos = 0;
    int m_lote = -1;
    int m_soma = -1;
};

} // namespace remessabb_impl
} // namespace

EntidadePagadora entidadePagadora(const FuncaoGeral::DbCtx& c)
{
    EntidadePagadora e;
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL, ENDERECO, NRUA, COMPLEMENTO, CEP, COD_IBGE "
                                          "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"),
                           {}, false, c.env);
    if (q.next()) {
        e.cnpj = q.value(0).toString();
        e.razaoSocial = q.value(1).toString();
        e.endereco = q.value(2).toString();
        e.nrua = q.value(3).toString();
        e.complemento = q.value(4).toString();
        e.cep = q.value(5).toString();
        e.codIbge = q.value(6).toString().trimmed();
    }
    q.close();
    if (!e.codIbge.isEmpty()) {
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT NOME_MUNICIPIO, COD_UF FROM MUNICIPIO WHERE COD_IBGE = :COD"),
                               {{QStringLiteral("COD"), db::Value(e.codIbge)}}, false, c.env);
        if (q.next())
            e.municipio = {q.value(0).toString(), q.value(1).toString().trimmed()};
    }
    return e;
}

QString convenioComMovimentoBB(const OpcoesPagamentoBB& o)
{
    // The agreement is a number of nine digits: filled with zeros on the left, never on the right.
    return FuncaoGeral::PadleftChar(o.convenio.trimmed(), QLatin1Char('0'), 9) + o.codigoMovimento;
}

bb::HeaderArquivo headerArquivoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    bb::HeaderArquivo h;
    h.cnpj = e.cnpj;
    h.convenio = convenioComMovimentoBB(o);
    h.agencia = o.agencia.left(4);
    h.dvAgencia = o.agencia.mid(4, 1);
    h.conta = o.conta.left(11);
    h.dvConta = o.conta.mid(11, 1);
    h.empresa = e.razaoSocial;
    h.geracao = o.geracao.isValid() ? o.geracao : QDateTime::currentDateTime();
    return h;
}

bb::HeaderLote headerLoteBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    bb::HeaderLote h;
    h.formaLancamento = o.formaLancamento;
    h.cnpj = e.cnpj;
    h.convenio = convenioComMovimentoBB(o);
    h.agencia = o.agencia.left(4);
    h.dvAgencia = o.agencia.mid(4, 1);
    h.conta = o.conta.left(11);
    h.dvConta = o.conta.mid(11, 1);
    h.empresa = e.razaoSocial;
    h.logradouro = e.endereco;
    h.numero = e.nrua;
    h.complemento = e.complemento;
    h.cidade = e.municipio.nome;
    h.cep = e.cep;
    h.uf = e.municipio.uf;
    return h;
}

std::unique_ptr<FormatoRemessa> formatoBB(const OpcoesPagamentoBB& o, const EntidadePagadora& e)
{
    return std::make_unique<remessabb_impl::FormatoBB>(o, e);
}

QString nomeArquivoGrupoBB(const QString& primeiro, const QString& ano, const QString& mes, const QString& valorGrupo)
{
    return QDir(QFileInfo(primeiro).absolutePath())
        .filePath(QStringLiteral("P") + ano.right(2) + mes + valorGrupo.rightJustified(6, u'0') + QStringLiteral(".rem"));
}

} // namespace bank
