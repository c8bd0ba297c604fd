#include "bank/RemessaBanPara.h"

#include "bank/CamposRemessa.h"

#include <QDir>

#include <optional>

namespace bank::banpara {

namespace {
namespace banpara_impl {

using textfile::cents;

QString yyyymmdd(const QDate& d) { return textfile::date(d, textfile::DateForm::YYYYMMDD); }
QString momento(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMddHHmmss")); }

} // namespace banpara_impl
} // namespace

using namespace banpara_impl;

QString decimalVirgula(sys::Currency v)
{
    const qint64 raw = v.raw();
    const qint64 abs = raw < 0 ? -raw : raw;
    QString fracao = QString::number(abs % 10000).rightJustified(4, u'0');
    while (fracao.endsWith(u'0'))
        fracao.chop(1);
    QString t = QString::number(abs / 10000);
    if (!fracao.isEmpty())
        t += u',' + fracao;
    return raw < 0 ? u'-' + t : t;
}

const textfile::Layout<Header>& layoutHeader()
{
    using R = Header;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("header de pagamento"), kTamanhoPagamento, {
        F::literal(1, "000000000000000"),
        F::literal(16, "CREDITO "),
        F::N(24, 8, QStringLiteral("Convênio"), [](const R& r) { return r.convenio.mid(1, 8); }),
        F::N(32, 8, QStringLiteral("Código do órgão no banco"), &R::orgaoBanco),
        F::N(40, 14, QStringLiteral("Data e hora de geração"), [](const R& r) { return momento(r.geracao); }),
        F::N(54, 2, QStringLiteral("Tipo de pagamento"), &R::tipoPagamento),
        F::N(56, 6, QStringLiteral("Referência"), &R::referencia),
        F::N(62, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return yyyymmdd(r.dataPagamento); }),
        F::blanks(70, 51),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalhe()
{
    using R = Detalhe;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("detalhe de pagamento"), kTamanhoPagamento, {
        F::literal(1, "00000000"),
        F::N(9, 7, QStringLiteral("Matrícula"), [](const R& r) { return r.matricula.trimmed(); }),
        F::N(16, 3, QStringLiteral("Banco"), &R::banco),
        F::N(19, 4, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
        F::digito(23, 10, QStringLiteral("Conta"), [](const R& r) { return r.conta.mid(2, 10); }),
        F::N(33, 17, QStringLiteral("Valor líquido"), [](const R& r) { return cents(r.valor); }),
        F::literal(50, "00000000000000000"),
        F::blanks(67, 54),
    });
    return l;
}

const textfile::Layout<Trailer>& layoutTrailer()
{
    using R = Trailer;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer de pagamento"), kTamanhoPagamento, {
        F::literal(1, "999999999999999"),
        F::N(16, 6, QStringLiteral("Quantidade de registros"), [](const R& r) { return QString::number(r.linhas); }),
        F::N(22, 17, QStringLiteral("Valor total"), [](const R& r) { return cents(r.total); }),
        F::blanks(39, 82),
    });
    return l;
}

const textfile::Layout<Header>& layoutHeaderCadastro(bool novo)
{
    using R = Header;
    using F = bank::Campo<R>;
    const auto fazer = [](int tamanho) {
        return textfile::Layout<R>(QStringLiteral("header de cadastro"), tamanho, {
            F::literal(1, "000000000000000"),
            F::literal(16, "CADASTRO"),
            F::N(24, 8, QStringLiteral("Convênio"), [](const R& r) { return r.convenio.mid(1, 8); }),
            F::N(32, 8, QStringLiteral("Código do órgão no banco"), &R::orgaoBanco),
            F::N(40, 14, QStringLiteral("Data e hora de geração"), [](const R& r) { return momento(r.geracao); }),
            F::blanks(54, tamanho - 53),
        });
    };
    static const textfile::Layout<R> antigo = fazer(kTamanhoCadastro);
    static const textfile::Layout<R> novoL = fazer(kTamanhoCadastroNovo);
    return novo ? novoL : antigo;
}

const textfile::Layout<Cadastro>& layoutDetalheCadastro(bool novo)
{
    using R = Cadastro;
    using F = bank::Campo<R>;
    const auto fazer = [](bool comRenda) {
        std::vector<textfile::Field<R>> f{
            F::literal(1, "00000000"),
            F::N(9, 7, QStringLiteral("Matrícula"), [](const R& r) { return r.matricula.trimmed(); }),
            F::N(16, 11, QStringLiteral("CPF"), [](const R& r) { return r.cpf.trimmed(); }),
            F::N(27, 15, QStringLiteral("RG"), [](const R& r) { return r.rg.trimmed(); }),
            F::A(42, 15, QStringLiteral("Órgão emissor do RG"), &R::orgEmissor),
            F::A(57, 2, QStringLiteral("UF do RG"), &R::ufRg),
            F::A(59, 40, QStringLiteral("Nome"), &R::nome),
            F::N(99, 8, QStringLiteral("Data de admissão"), [](const R& r) { return ddmmyyyy(r.admissao); }),
            F::A(107, 30, QStringLiteral("Logradouro"), &R::rua),
            F::A(137, 30, QStringLiteral("Complemento"), &R::complemento),
            F::A(167, 20, QStringLiteral("Bairro"), &R::bairro),
            F::A(187, 6, QStringLiteral("Número"), &R::nrua),
            F::A(193, 25, QStringLiteral("Município"), &R::municipio),
            F::A(218, 2, QStringLiteral("UF"), &R::uf),
            F::A(220, 9, QStringLiteral("CEP"), &R::cep),
            F::N(229, 2, QStringLiteral("Tipo de vínculo"),
                 [](const R& r) { return r.vincBB.startsWith(u'1') ? QStringLiteral("99") : QStringLiteral("00"); }),
            F::N(231, 3, QStringLiteral("DDD"), [](const R& r) { return r.telefone.left(2); }),
            F::N(234, 9, QStringLiteral("Telefone"), [](const R& r) { return r.telefone.mid(2, 8); }),
            F::N(243, 8, QStringLiteral("Data de nascimento"), [](const R& r) { return ddmmyyyy(r.nascimento); }),
            F::A(251, 40, QStringLiteral("Pai"), &R::pai, 40),
            F::A(291, 40, QStringLiteral("Mãe"), &R::mae, 40),
            F::A(331, 1, QStringLiteral("Sexo"), [](const R& r) { return r.sexo.left(1); }),
            F::blanks(332, 42),
            F::A(374, 2, QStringLiteral("Grau de instrução"), &R::grauInstrucao),
            F::blanks(376, 2),
            F::literal(378, "037"),
            F::N(381, 4, QStringLiteral("Agência"), [](const R& r) { return r.agencia.left(4); }),
            F::digito(385, 10, QStringLiteral("Conta"), [](const R& r) { return r.conta.mid(2, 10); }),
            F::N(395, 2, QStringLiteral("Tipo de conta"), [](const R& r) { return r.tipoConta.left(2); }),
            F::blanks(397, 40),
            F::literal(437, "00000000000"),
            F::literal(448, "000000000000000"),
            F::blanks(463, 12),
            F::literal(475, "00000000"),
        };
        if (comRenda) {
            // The amount with its decimal comma, as this layout writes it.
            f.push_back(F::textoComZeros(483, 17, QStringLiteral("Renda bruta"),
                                         [](const R& r) { return decimalVirgula(r.rendaBruta); }));
            f.push_back(F::blanks(500, 83));
        }
        return textfile::Layout<R>(QStringLiteral("detalhe de cadastro"), comRenda ? kTamanhoCadastroNovo : kTamanhoCadastro,
                                   std::move(f));
    };
    static const textfile::Layout<R> antigo = fazer(false);
    static const textfile::Layout<R> novoL = fazer(true);
    return novo ? novoL : antigo;
}

const textfile::Layout<Trailer>& layoutTrailerCadastro(bool novo)
{
    using R = Trailer;
    using F = bank::Campo<R>;
    const auto fazer = [](int tamanho) {
        return textfile::Layout<R>(QStringLiteral("trailer de cadastro"), tamanho, {
            F::literal(1, "999999999999999"),
            F::N(16, 6, QStringLiteral("Quantidade de registros"), [](const R& r) { return QString::number(r.linhas); }),
            F::blanks(22, tamanho - 21),
        });
    };
    static const textfile::Layout<R> antigo = fazer(kTamanhoCadastro);
    static const textfile::Layout<R> novoL = fazer(kTamanhoCadastroNovo);
    return novo ? novoL : antigo;
}

} // namespace bank::banpara

namespace bank {

namespace {
namespace banparafmt_impl {

// The registration rows, walked beside the selection: both come ordered by registration, so each
// selection row finds its data by moving forward only.
class CursorCadastro
{
public:
    CursorCadastro(db::Transaction& tx, const data::CondicaoFiltro& c) : m_q(tx, c.sql)
    {
        for (const auto& [nome, valor] : c.params)
            m_q.bind(nome, valor);
        m_q.execute();
        avancar();
    }

    // The data of `matricula`; empty texts (the registration itself kept) when the reading has none.
    banpara::Cadastro de(const QString& matricula)
    {
        const QString m = matricula.trimmed();
        while (m_atual && m_atual->matricula.trimmed() < m)
            avancar();
        if (m_atual && m_atual->matricula.trimmed() == m)
            return *m_atual;
        banpara::Cadastro vazio;
        vazio.matricula = matricula;
        return vazio;
    }

private:
    void avancar()
    {
        if (!m_q.next()) {
            m_atual.reset();
            return;
        }
        const auto t = [this](int i) { return m_q.value(i).toString(); };
        banpara::Cadastro c;
        c.matricula = t(0);
        c.cpf = t(1);
        c.rg = t(2);
        c.orgEmissor = t(3);
        c.ufRg = t(4).trimmed();
        c.nome = t(5);
        c.admissao = m_q.value(6).isNull() ? QDate() : m_q.value(6).toDate();
        c.rua = t(7);
        c.complemento = t(8);
        c.bairro = t(9);
        c.nrua = t(10);
        c.municipio = t(11);
        c.uf = t(12).trimmed();
        c.cep = t(13);
        c.vincBB = t(14);
        c.telefone = t(15);
        c.nascimento = m_q.value(16).isNull() ? QDate() : m_q.value(16).toDate();
        c.pai = t(17);
        c.mae = t(18);
        c.sexo = t(19);
        c.grauInstrucao = t(20);
        c.agencia = t(21);
        c.conta = t(22);
        c.tipoConta = t(23);
        c.rendaBruta = m_q.value(24).isNull() ? sys::Currency() : m_q.value(24).toCurrency();
        m_atual = std::move(c);
    }

    db::Query m_q;
    std::optional<banpara::Cadastro> m_atual;
};

class FormatoBanPara final : public FormatoRemessa
{
public:
    FormatoBanPara(db::Transaction& tx, const SelecaoRemessa& s, const OpcoesBanPara& o) : m_tx(tx), m_s(s), m_o(o)
    {
        if (!m_o.geracao.isValid())
            m_o.geracao = QDateTime::currentDateTime();
    }

    textfile::WriterOptions opcoes() const override
    {
        textfile::WriterOptions w;
        w.lineLength = banpara::kTamanhoPagamento;
        return w;
    }

    void adicionais(textfile::Output& saida) override
    {
        textfile::WriterOptions w;
        w.lineLength = m_o.novoLayout ? banpara::kTamanhoCadastroNovo : banpara::kTamanhoCadastro;
        m_cadastro = &saida.open(m_o.arquivoCadastro, w);
    }

    void iniciar(textfile::Writer& w) override
    {
        m_n = 0;
        m_centavos = 0;
        m_soma = w.addTally({[](const QString& l) { return l.startsWith(QLatin1String("00000000")) && !l.startsWith(QLatin1String("000000000000000CREDITO")); }, 33, 17});
        banpara::Header h;
        h.convenio = m_o.convenio;
        h.orgaoBanco = m_o.orgaoBanco;
        h.geracao = m_o.geracao;
        h.tipoPagamento = m_o.tipoPagamento;
        h.referencia = m_s.filtro.ano + m_s.filtro.mes;
        h.dataPagamento = m_o.dataPagamento;
        m_cadastro->write(banpara::layoutHeaderCadastro(m_o.novoLayout).line(h));
        w.write(banpara::layoutHeader().line(h));
        m_cursor.emplace(m_tx, consultaCadastroBanPara(m_s));
    }

    void pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio&) override
    {
        banpara::Cadastro c = m_cursor->de(l.matricula);
        c.matricula = l.matricula;
        banpara::Detalhe d;
        d.matricula = l.matricula;
        d.banco = l.banco;
        d.agencia = l.agencia;
        d.conta = l.conta;
        d.valor = l.valorLiquido;
        // Both lines are made before either is written.
        const QString lc = banpara::layoutDetalheCadastro(m_o.novoLayout).line(c);
        const QString lp = banpara::layoutDetalhe().line(d);
        m_cadastro->write(lc);
        w.write(lp);
        ++m_n;
        m_centavos += l.valorLiquido.raw() / 100;
    }

    void terminar(textfile::Writer& w) override
    {
        w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
        const banpara::Trailer t{m_n + 2, sys::Currency::fromCents(m_centavos)};
        w.expect(QStringLiteral("a quantidade de registros do arquivo"), t.linhas, w.lines() + 1);
        m_cadastro->expect(QStringLiteral("a quantidade de registros do cadastro"), t.linhas, m_cadastro->lines() + 1);
        m_cadastro->write(banpara::layoutTrailerCadastro(m_o.novoLayout).line(t));
        w.write(banpara::layoutTrailer().line(t));
    }

private:
    db::Transaction& m_tx;
    SelecaoRemessa m_s;
    OpcoesBanPara m_o;
    textfile::Writer* m_cadastro = nullptr;
    std::optional<CursorCadastro> m_cursor;
    qint64 m_n = 0;
    qint64 m_centavos = 0;
    int m_soma = -1;
};

} // namespace banparafmt_impl
} // namespace

data::CondicaoFiltro consultaCadastroBanPara(const SelecaoRemessa& s)
{
    data::CondicaoFiltro c;
    const QString pessoa = QStringLiteral(
        " FUNC.CPF, FUNC.RG, FUNC.ORG_EMISSOR, FUNC.RG_UFORGEMIS, FUNC.NOME, VF.DAT_ADMISS, FUNC.RUA, FUNC.COMPLEMENTO,"
        " FUNC.BAIRRO, FUNC.NRUA, MUN.NOME_MUNICIPIO, MUN.COD_UF, FUNC.CEP, VINC.VINC_BB, FUNC.TELEFONE1, FUNC.DATANASC,"
        " FUNC.PAI, FUNC.MAE, FUNC.SEXO, FUNC.GRAU_INSTRUCAO, VF.AGENCIA, VF.CONTA, VF.TIPO_CONTA, G.RENDA_BRUTA");
    // The person's municipality and the bond type are optional: a bond without them keeps its line.
    const QString juncoes = QStringLiteral(
        " LEFT JOIN VINCULOS VINC ON VINC.CODIGO = VF.VINCULO"
        " LEFT JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.COD_IBGE");
    const QString folha = QStringLiteral(
        " FROM FOLHA WHERE ANO_REF = :CB_ANO AND MES_REF = :CB_MES AND TIPOFOLHA = :CB_TIPO");
    if (s.unificarMatriculas) {
        // One line per person: the person's first bond at the bank, gross income over all the person's bonds.
        c.sql = QStringLiteral("SELECT CAST(FUNC.MATRICULA AS VARCHAR(7)) MATRICULA,") + pessoa
                + QStringLiteral(" FROM FUNCIONARIO FUNC"
                                 " JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA AND VF.MATRICULA ="
                                 " (SELECT MIN(V2.MATRICULA) FROM VINCULOS_FUNCIONARIO V2"
                                 "  WHERE V2.CD_FUNCIONA = FUNC.MATRICULA AND V2.BANCO = :CB_BANCO)")
                + juncoes
                + QStringLiteral(" LEFT JOIN (SELECT CD_FUNCIONA, SUM(VL_TOTAL_PRO) RENDA_BRUTA") + folha
                + QStringLiteral(" GROUP BY CD_FUNCIONA) G ON G.CD_FUNCIONA = FUNC.MATRICULA"
                                 " ORDER BY 1");
    } else {
        c.sql = QStringLiteral("SELECT VF.MATRICULA,") + pessoa
                + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA")
                + juncoes
                + QStringLiteral(" LEFT JOIN (SELECT MATRICULA, SUM(VL_TOTAL_PRO) RENDA_BRUTA") + folha
                + QStringLiteral(" GROUP BY MATRICULA) G ON G.MATRICULA = VF.MATRICULA"
                                 " WHERE VF.BANCO = :CB_BANCO ORDER BY VF.MATRICULA");
    }
    c.params = {{QStringLiteral("CB_ANO"), db::Value(s.filtro.ano)},
                {QStringLiteral("CB_MES"), db::Value(s.filtro.mes)},
                {QStringLiteral("CB_TIPO"), db::Value(s.filtro.tipoFolha)},
                {QStringLiteral("CB_BANCO"), db::Value(s.banco)}};
    return c;
}

std::pair<QString, QString> arquivosBanPara(const QString& pasta, const QString& orgaoBanco)
{
    const QDir d(pasta);
    return {d.filePath(QStringLiteral("CADASTRO") + orgaoBanco.trimmed() + QStringLiteral(".txt")),
            d.filePath(QStringLiteral("CREDITO") + orgaoBanco.trimmed() + QStringLiteral(".txt"))};
}

std::unique_ptr<FormatoRemessa> formatoBanPara(db::Transaction& tx, const SelecaoRemessa& s, const OpcoesBanPara& o)
{
    return std::make_unique<banparafmt_impl::FormatoBanPara>(tx, s, o);
}

} // namespace bank
