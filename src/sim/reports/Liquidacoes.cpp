#include "sim/reports/Liquidacoes.h"

#include "data/FuncaoGeral.h"
#include "platform/textprint/PagedListing.h"
#include "sim/reports/ItemTCM.h"

#include <QHash>

#include <vector>

namespace sim {

namespace {

using Membro = MembroLiquidacao;
using sys::Currency;

// A group's key as the statements give it.
struct Grupo
{
    QString orgao;     // ORGAO.CDORG_TCM
    QString unidade;   // UNID_ORC.CD_UNID_ORC_TCM
    qint64 uoFolha = 0; // FOLHA.CD_UNID_ORC (posting and source members)
    qint64 codigo = 0;  // FOLHA.CD_SETOR, CD_LOTA or CD_FONTE
    bool temCodigo = false;
    QString tipo;      // the court payroll type
    QString situacao;  // FUNCIONARIO_TCMCE.SIT_FUNC (empty when the member has none)
};

struct Detalhe
{
    qint64 evento = 0;
    QString nome;
    QString cprov;
    QString tipoDecimo;
    QString codigoTcm;
    QString classificacao;
    QString tipoProv; // budget-unit member outside "CE"
    Currency proventos;
    Currency descontos;
};

struct Forma
{
    Membro membro;
    bool ce = true;
    bool situacao() const { return ce || membro != Membro::UnidadeOrcamentaria; }
    bool itemTcm() const { return situacao(); }
    bool uoDaFolha() const { return membro == Membro::Lotacao || membro == Membro::Fonte; }
    QString colunaCodigo() const
    {
        switch (membro) {
        case Membro::Setor: return QStringLiteral("F.CD_SETOR");
        case Membro::Lotacao: return QStringLiteral("F.CD_LOTA");
        case Membro::Fonte: return QStringLiteral("F.CD_FONTE");
        default: return {};
        }
    }
};

QString texto(const db::Value& v) { return v.toString().trimmed(); }

// The key a group and its details share: the detail statements of the posting and source
// members match the pay row's budget unit and its own payroll type.
QString chave(const Forma& f, const QString& orgao, const QString& unidade, qint64 uoFolha, qint64 codigo,
              const QString& tipo, const QString& situacao)
{
    QStringList k{orgao, f.uoDaFolha() ? QString::number(uoFolha) : unidade};
    if (f.membro != Membro::UnidadeOrcamentaria)
        k << QString::number(codigo);
    k << tipo << situacao;
    return k.join(QChar(0x1f));
}

QString chaveGrupo(const Forma& f, const Grupo& g)
{
    return chave(f, g.orgao, g.unidade, g.uoFolha, g.codigo, g.tipo, g.situacao);
}

// The key of the 13th-salary terms: no payroll type.
QString chaveDeducao(const Forma& f, const QString& orgao, const QString& unidade, qint64 uoFolha, qint64 codigo,
                     const QString& situacao)
{
    return chave(f, orgao, unidade, uoFolha, codigo, QString(), situacao);
}

class Leitor
{
public:
    Leitor(const ContextoLiquidacao& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
        : m_q(FuncaoGeral::CriaQryTemp(ctx.tx))
    {
        FuncaoGeral::SelectSQL(*m_q, sql, params, false, ctx.env);
    }
    bool next() { return m_q->next(); }
    db::Value v(const QString& c) const { return m_q->value(c); }
    QString s(const QString& c) const { return texto(m_q->value(c)); }
    qint64 i(const QString& c) const { return m_q->value(c).toInt(); }
    Currency m(const QString& c) const { return m_q->value(c).toCurrency(); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

QString listaVinculos(const QList<qint64>& vinculos, FuncaoGeral::SqlParams& params)
{
    if (vinculos.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList marcas;
    for (int i = 0; i < vinculos.size(); ++i) {
        const QString nome = QStringLiteral("VINC%1").arg(i);
        marcas << u':' + nome;
        params.emplace_back(nome, db::Value(vinculos.at(i)));
    }
    return QStringLiteral("F.VINCULO IN (%1)").arg(marcas.join(QStringLiteral(", ")));
}

std::vector<Grupo> lerGrupos(const ContextoLiquidacao& ctx, const Forma& f, const ParametrosLiquidacao& p)
{
    QStringList colunas{QStringLiteral("O.CDORG_TCM AS ORG"), QStringLiteral("U.CD_UNID_ORC_TCM AS UO")};
    if (f.uoDaFolha())
        colunas << QStringLiteral("F.CD_UNID_ORC AS UOF");
    if (f.membro != Membro::UnidadeOrcamentaria)
        colunas << f.colunaCodigo() + QStringLiteral(" AS COD");
    colunas << QStringLiteral("T.COD_TIPO_TCM AS TP");
    if (f.situacao())
        colunas << QStringLiteral("TC.SIT_FUNC AS SIT");
    QStringList ordem;
    for (int i = 1; i <= colunas.size(); ++i)
        ordem << QString::number(i);
    const QString sql =
        QStringLiteral("SELECT %1 FROM FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                       "JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                       "JOIN TIPO_FOLHA_TCM T ON T.COD_TIPO = F.TIPOFOLHA %2"
                       "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND L.INFTCM = 'S' GROUP BY %3 ORDER BY %3")
            .arg(colunas.join(QStringLiteral(", ")),
                 f.situacao() ? QStringLiteral("JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA ") : QString(),
                 ordem.join(QStringLiteral(", ")));
    std::vector<Grupo> grupos;
    Leitor q(ctx, sql, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    while (q.next()) {
        Grupo g;
        g.orgao = q.s(QStringLiteral("ORG"));
        g.unidade = q.s(QStringLiteral("UO"));
        if (f.uoDaFolha())
            g.uoFolha = q.i(QStringLiteral("UOF"));
        if (f.membro != Membro::UnidadeOrcamentaria) {
            g.temCodigo = !q.v(QStringLiteral("COD")).isNull();
            g.codigo = q.i(QStringLiteral("COD"));
        }
        g.tipo = q.s(QStringLiteral("TP"));
        if (f.situacao())
            g.situacao = q.s(QStringLiteral("SIT"));
        grupos.push_back(std::move(g));
    }
    return grupos;
}

QHash<QString, std::vector<Detalhe>> lerDetalhes(const ContextoLiquidacao& ctx, const Forma& f,
                                                 const ParametrosLiquidacao& p)
{
    FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
    QStringList chaves{QStringLiteral("O.CDORG_TCM"),
                       f.uoDaFolha() ? QStringLiteral("F.CD_UNID_ORC") : QStringLiteral("U.CD_UNID_ORC_TCM")};
    if (f.membro != Membro::UnidadeOrcamentaria)
        chaves << f.colunaCodigo();
    // Budget-unit and sector members map the pay row's payroll type to the court's; the posting
    // and source members compare the pay row's own type with the group's.
    const bool porTipoTcm = !f.uoDaFolha();
    chaves << (porTipoTcm ? QStringLiteral("T.COD_TIPO_TCM") : QStringLiteral("F.TIPOFOLHA"));
    if (f.situacao())
        chaves << QStringLiteral("TC.SIT_FUNC");
    QStringList evento{QStringLiteral("F.CD_PROVENTO"), QStringLiteral("F.TIPODECIMO"), QStringLiteral("P.NOME"),
                       QStringLiteral("P.CPROV"), QStringLiteral("P.TIPO"), QStringLiteral("P.ORDEM")};
    if (f.itemTcm())
        evento << QStringLiteral("I.CD_TCM") << QStringLiteral("I.CLASSIFICACAO");
    else
        evento << QStringLiteral("F.TIPOPROV") << QStringLiteral("P.CLASSIFICACAO");
    QStringList selecao;
    for (int i = 0; i < chaves.size(); ++i)
        selecao << chaves.at(i) + QStringLiteral(" AS K%1").arg(i);
    selecao << QStringLiteral("F.CD_PROVENTO AS EVENTO") << QStringLiteral("F.TIPODECIMO AS TIPODECIMO")
            << QStringLiteral("P.NOME AS NPROV") << QStringLiteral("P.CPROV AS CPROV");
    if (f.itemTcm())
        selecao << QStringLiteral("I.CD_TCM AS CD_TCM") << QStringLiteral("I.CLASSIFICACAO AS CLASSE");
    else
        selecao << QStringLiteral("F.TIPOPROV AS TIPOPROV") << QStringLiteral("P.CLASSIFICACAO AS CLASSE");
    selecao << QStringLiteral("SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS PRO")
            << QStringLiteral("SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS DSP");
    QStringList ordem = chaves;
    ordem << QStringLiteral("P.TIPO") << QStringLiteral("P.ORDEM");
    if (f.membro != Membro::UnidadeOrcamentaria)
        ordem << QStringLiteral("F.CD_PROVENTO");
    ordem << QStringLiteral("P.NOME") << QStringLiteral("F.TIPODECIMO");

    QString sql = QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                                   "JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                                   "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                                   "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO ");
    if (porTipoTcm)
        sql += QStringLiteral("JOIN TIPO_FOLHA_TCM T ON T.COD_TIPO = F.TIPOFOLHA ");
    if (f.situacao())
        sql += QStringLiteral("JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA ");
    if (f.itemTcm())
        sql += QStringLiteral("JOIN IR_TCM_CE I ON I.CD_PROVENTO = P.CODIGO ");
    sql += QStringLiteral("WHERE F.ANO_REF = :ANO AND ");
    sql += p.mes == QLatin1String("12") ? QStringLiteral("F.MES_REF IN (:MES, '13') ")
                                        : QStringLiteral("F.MES_REF = :MES ");
    sql += QStringLiteral("AND L.INFTCM = 'S' AND P.INF_TCM = 'S' ");
    if (f.membro == Membro::UnidadeOrcamentaria)
        sql += QStringLiteral("AND P.CPROV <> 'DT' ");
    sql += QStringLiteral("AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND ")
           + listaVinculos(p.vinculos, params)
           + QStringLiteral(" AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU "
                            "ON FU.MATRICULA = VF.CD_FUNCIONA WHERE VF.MATRICULA = F.MATRICULA "
                            "AND VF.CD_FUNCIONA = F.CD_FUNCIONA) GROUP BY ")
           + (chaves + evento).join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ")
           + ordem.join(QStringLiteral(", "));

    QHash<QString, std::vector<Detalhe>> detalhes;
    Leitor q(ctx, sql, params);
    while (q.next()) {
        int k = 0;
        const QString orgao = q.s(QStringLiteral("K%1").arg(k++));
        const QString uo = q.s(QStringLiteral("K%1").arg(k++));
        qint64 codigo = 0;
        if (f.membro != Membro::UnidadeOrcamentaria)
            codigo = q.i(QStringLiteral("K%1").arg(k++));
        const QString tipo = q.s(QStringLiteral("K%1").arg(k++));
        const QString situacao = f.situacao() ? q.s(QStringLiteral("K%1").arg(k++)) : QString();
        Detalhe d;
        d.evento = q.i(QStringLiteral("EVENTO"));
        d.tipoDecimo = q.s(QStringLiteral("TIPODECIMO"));
        d.nome = q.v(QStringLiteral("NPROV")).toString();
        d.cprov = q.s(QStringLiteral("CPROV"));
        d.classificacao = q.s(QStringLiteral("CLASSE"));
        if (f.itemTcm())
            d.codigoTcm = q.s(QStringLiteral("CD_TCM"));
        else
            d.tipoProv = q.s(QStringLiteral("TIPOPROV"));
        d.proventos = q.m(QStringLiteral("PRO"));
        d.descontos = q.m(QStringLiteral("DSP"));
        detalhes[chave(f, orgao, f.uoDaFolha() ? QString() : uo, f.uoDaFolha() ? uo.toLongLong() : 0, codigo, tipo,
                       situacao)]
            .push_back(std::move(d));
    }
    return detalhes;
}

// The advance already paid: the 'DT' deductions of the 13th-salary payroll of the month, per
// organ, budget unit, situation and, by member, sector, posting or source.
QHash<QString, Currency> lerAdiantamentos(const ContextoLiquidacao& ctx, const Forma& f, const ParametrosLiquidacao& p)
{
    QStringList chaves{QStringLiteral("O.CDORG_TCM"),
                       f.uoDaFolha() ? QStringLiteral("F.CD_UNID_ORC") : QStringLiteral("U.CD_UNID_ORC_TCM")};
    if (f.membro != Membro::UnidadeOrcamentaria)
        chaves << f.colunaCodigo();
    chaves << QStringLiteral("TC.SIT_FUNC");
    QStringList selecao;
    for (int i = 0; i < chaves.size(); ++i)
        selecao << chaves.at(i) + QStringLiteral(" AS K%1").arg(i);
    const QString sql =
        QStringLiteral("SELECT %1, SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS VALOR FROM FOLHA F "
                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
                       "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
                       "WHERE F.TIPOFOLHA = 'D' AND F.CPROV = 'DT' AND F.MES_REF = :MES AND F.ANO_REF = :ANO "
                       "GROUP BY %2")
            .arg(selecao.join(QStringLiteral(", ")), chaves.join(QStringLiteral(", ")));
    QHash<QString, Currency> valores;
    Leitor q(ctx, sql, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    while (q.next()) {
        int k = 0;
        const QString orgao = q.s(QStringLiteral("K%1").arg(k++));
        const QString uo = q.s(QStringLiteral("K%1").arg(k++));
        const qint64 codigo = f.membro != Membro::UnidadeOrcamentaria ? q.i(QStringLiteral("K%1").arg(k++)) : 0;
        const QString situacao = q.s(QStringLiteral("K%1").arg(k++));
        valores.insert(chaveDeducao(f, orgao, f.uoDaFolha() ? QString() : uo, f.uoDaFolha() ? uo.toLongLong() : 0,
                                    codigo, situacao),
                       q.m(QStringLiteral("VALOR")));
    }
    return valores;
}

// One twelfth of the year's 'LM' items of the bonds paid a 13th salary ('D', 'F') in the month,
// per organ, budget unit and situation (budget-unit member).
QHash<QString, Currency> lerParcelasLM(const ContextoLiquidacao& ctx, const Forma& f, const ParametrosLiquidacao& p)
{
    const QString sql = QStringLiteral(
        "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, "
        "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS VALOR FROM FOLHA F "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
        "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
        "WHERE F.ANO_REF = :ANO AND F.CPROV = 'LM' AND F.MATRICULA IN (SELECT D.MATRICULA FROM FOLHA D "
        "WHERE D.TIPOFOLHA = 'D' AND D.TIPODECIMO = 'F' AND D.ANO_REF = :ANO AND D.MES_REF = :MES) "
        "GROUP BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, TC.SIT_FUNC");
    QHash<QString, Currency> valores;
    Leitor q(ctx, sql, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    while (q.next())
        valores.insert(chaveDeducao(f, q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), 0, 0,
                                    q.s(QStringLiteral("SIT"))),
                       q.m(QStringLiteral("VALOR")) / 12);
    return valores;
}

QString tipoTexto(const Forma& f, const Grupo& g)
{
    if (!f.situacao())
        return {};
    if (g.situacao == QLatin1String("1"))
        return QStringLiteral("A") + g.tipo;
    if (g.situacao == QLatin1String("2"))
        return QStringLiteral("I") + g.tipo;
    if (g.situacao == QLatin1String("3"))
        return QStringLiteral("P") + g.tipo;
    return {};
}

QString dataEmissao(const Grupo& g, const ParametrosLiquidacao& p)
{
    QDate d;
    if (g.tipo == QLatin1String("N"))
        d = p.emissaoNormal;
    else if (g.tipo == QLatin1String("C"))
        d = p.emissaoComplementar;
    else if (g.tipo == QLatin1String("D"))
        d = p.emissaoDecimo;
    else
        return {};
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString celulas(const ColunasLiquidacao& c)
{
    return celulaValor(c.orcamentario) + u' ' + celulaValor(c.extra) + u' ' + celulaValor(c.desconto);
}

QString colunasDetalhe()
{
    return QStringLiteral("DESCRICAO").leftJustified(40) + u' ' + QStringLiteral("ORCAMENTAR").leftJustified(13) + u' '
           + QStringLiteral("EXTRA").leftJustified(13) + u' ' + QStringLiteral("DESCONTOS").leftJustified(13);
}

QString reguaDetalhe()
{
    return QString(40, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-');
}

// Names of the registers, read once per code.
class Nomes
{
public:
    explicit Nomes(const ContextoLiquidacao& ctx) : m_ctx(ctx) {}

    QStringList orgaos(const QString& codigoTcm)
    {
        if (!m_orgaosLidos) {
            Leitor q(m_ctx, QStringLiteral("SELECT CDORG_TCM, NOME FROM ORGAO ORDER BY CODIGO"), {});
            while (q.next())
                m_orgaos[q.s(QStringLiteral("CDORG_TCM"))] << q.v(QStringLiteral("NOME")).toString();
            m_orgaosLidos = true;
        }
        return m_orgaos.value(codigoTcm);
    }

    struct Registro
    {
        bool existe = false;
        QString codigo, nome, ref;
    };

    Registro registro(Membro membro, qint64 codigo)
    {
        QHash<qint64, Registro>& cache = m_registros[int(membro)];
        const auto it = cache.constFind(codigo);
        if (it != cache.constEnd())
            return *it;
        const QString tabela = membro == Membro::Setor     ? QStringLiteral("SETOR")
                               : membro == Membro::Lotacao ? QStringLiteral("LOTACAO")
                                                           : QStringLiteral("FONTE");
        const QString ref = membro == Membro::Setor ? QStringLiteral("REF") : QStringLiteral("CAST(NULL AS VARCHAR(1))");
        Registro r;
        Leitor q(m_ctx,
                 QStringLiteral("SELECT CODIGO, NOME, %1 AS REF FROM %2 WHERE CODIGO = :CODIGO").arg(ref, tabela),
                 {{QStringLiteral("CODIGO"), codigo}});
        if (q.next()) {
            r.existe = true;
            r.codigo = q.v(QStringLiteral("CODIGO")).toString();
            r.nome = q.v(QStringLiteral("NOME")).toString();
            r.ref = q.v(QStringLiteral("REF")).toString();
        }
        cache.insert(codigo, r);
        return r;
    }

private:
    const ContextoLiquidacao& m_ctx;
    bool m_orgaosLidos = false;
    QHash<QString, QStringList> m_orgaos;
    QHash<qint64, Registro> m_registros[4];
};

QString titulo(const QString& assunto, int brancos, const QString& competencia)
{
    return QStringLiteral("RELATORIO  : ") + assunto + QString(brancos, u' ') + QStringLiteral("COMPETENCIA: ")
           + competencia;
}

} // namespace

QString competenciaMaiuscula(const QString& ano, const QString& mes)
{
    QString t = FuncaoGeral::Comp_Extenso(ano + mes);
    for (QChar& c : t)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return t;
}

RelatorioLiquidacao montarLiquidacao(const ContextoLiquidacao& ctx, MembroLiquidacao membro,
                                     const ParametrosLiquidacao& p)
{
    Forma f{membro};
    QString orgaosSfOrc;
    {
        Leitor q(ctx, QStringLiteral("SELECT UF, ORGS_SF_ORC FROM PARAMS_SYSTEM"), {});
        if (q.next()) {
            f.ce = q.s(QStringLiteral("UF")) == QLatin1String("CE");
            orgaosSfOrc = q.v(QStringLiteral("ORGS_SF_ORC")).toString();
        }
    }
    QString cliente;
    {
        Leitor q(ctx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {});
        if (q.next())
            cliente = q.v(QStringLiteral("RAZAO_SOCIAL")).toString();
    }

    const std::vector<Grupo> grupos = lerGrupos(ctx, f, p);
    const QHash<QString, std::vector<Detalhe>> detalhes = lerDetalhes(ctx, f, p);
    const bool decimo = f.situacao();
    const QHash<QString, Currency> adiantamentos = decimo ? lerAdiantamentos(ctx, f, p) : QHash<QString, Currency>{};
    const QHash<QString, Currency> parcelasLM = decimo && membro == Membro::UnidadeOrcamentaria
                                                    ? lerParcelasLM(ctx, f, p)
                                                    : QHash<QString, Currency>{};
    Nomes nomes(ctx);

    RelatorioLiquidacao r;
    const QString competencia = competenciaMaiuscula(p.ano, p.mes);
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString linhaCliente = QStringLiteral("CLIENTE    : ") + cliente;
    const QString tituloPrimeira = titulo(QStringLiteral("LIQUIDAÇÕES"), 25, competencia);
    QString tituloDemais = titulo(QStringLiteral("LIQUIDAÇÕES"), 23, competencia);
    if (membro == Membro::Lotacao)
        tituloDemais = titulo(QStringLiteral("LIQUIDAÇÕES POR LOTAÇÃO"), 19, competencia);
    else if (membro == Membro::Fonte)
        tituloDemais = tituloPrimeira;
    r.cabecalho = {sistema, linhaCliente, tituloPrimeira, QString(90, u'-')};
    r.cabecalhoContinuacao = {sistema, linhaCliente, tituloDemais, QString(90, u'-')};
    const bool detalhado = membro == Membro::UnidadeOrcamentaria || (membro == Membro::Setor && p.detalhado);
    if (membro != Membro::UnidadeOrcamentaria) {
        QStringList extra;
        if (!detalhado) {
            const QString rotulo = membro == Membro::Setor     ? QStringLiteral("Setor")
                                   : membro == Membro::Lotacao ? QStringLiteral("Lota.")
                                                               : QStringLiteral("Fonte");
            extra << QStringLiteral("ORG").leftJustified(4) + u' ' + rotulo.leftJustified(5) + u' '
                         + QStringLiteral("Emissão   ") + u' ' + QStringLiteral("TP") + u' '
                         + QStringLiteral("Vl. Orcam").rightJustified(13) + u' '
                         + QStringLiteral("Vl. Extra").rightJustified(13) + u' '
                         + QStringLiteral("Vl. Deduc").rightJustified(13);
        }
        extra << QString(90, u'-');
        r.cabecalho += extra;
        r.cabecalhoContinuacao += extra;
    }

    ColunasLiquidacao geral, par;
    QStringList resumo;
    const int total = int(grupos.size());
    for (int gi = 0; gi < total; ++gi) {
        const Grupo& g = grupos[size_t(gi)];
        const QString tipo = tipoTexto(f, g);
        const QString emissao = dataEmissao(g, p);
        const bool novoPar = gi == 0 || grupos[size_t(gi - 1)].orgao != g.orgao
                             || grupos[size_t(gi - 1)].unidade != g.unidade;
        const QString recuo = membro == Membro::Setor && detalhado ? QString(4, u' ') : QString();

        if (membro == Membro::UnidadeOrcamentaria) {
            QString cab = g.orgao + u'.' + g.unidade + u' ';
            for (const QString& n : nomes.orgaos(g.orgao))
                cab += n + u'/';
            cab.chop(1);
            r.linhas << cab;
            r.linhas << QStringLiteral("Data de Emissao: ") + emissao + QStringLiteral(" Tipo: ") + tipo;
            r.linhas << colunasDetalhe() << reguaDetalhe();
            resumo << cab.left(30).leftJustified(30);
        } else {
            if (novoPar) {
                if (detalhado) {
                    const QStringList ns = nomes.orgaos(g.orgao);
                    r.linhas << g.orgao + u'.' + g.unidade + u' ' + (ns.isEmpty() ? QString() : ns.first());
                } else {
                    r.linhas << (g.orgao + u'.' + g.unidade).leftJustified(5);
                }
            }
            if (detalhado) {
                const Nomes::Registro s = g.temCodigo ? nomes.registro(membro, g.codigo) : Nomes::Registro{};
                r.linhas << recuo + s.codigo + u'.' + s.nome.left(50).leftJustified(50) + u' ' + s.ref;
                r.linhas << recuo + QStringLiteral("Data de Emissao: ") + emissao + QStringLiteral(" Tipo: ") + tipo;
                r.linhas << recuo + colunasDetalhe() << recuo + reguaDetalhe();
            }
        }

        ColunasLiquidacao soma;
        const QString k = chaveGrupo(f, g);
        const auto it = detalhes.constFind(k);
        if (it != detalhes.constEnd()) {
            const QString kd = chaveDeducao(f, g.orgao, g.unidade, g.uoFolha, g.codigo, g.situacao);
            for (const Detalhe& d : *it) {
                ColunasLiquidacao c;
                QString codigoItem;
                if (f.itemTcm()) {
                    ItemLiquidacao item;
                    item.classificacao = d.classificacao;
                    item.cprov = d.cprov;
                    item.tipoDecimo = d.tipoDecimo;
                    item.proventos = d.proventos;
                    item.descontos = d.descontos;
                    item.sfOrcamentario = g.orgao == orgaosSfOrc;
                    if (aplicaDeducaoDecimo(d.cprov, d.tipoDecimo))
                        item.deducaoDecimo = adiantamentos.value(kd) + parcelasLM.value(kd);
                    c = classificarItemTCM(item);
                    codigoItem = codigoItemTCM(p.prefeitura, d.codigoTcm, d.evento);
                } else {
                    // Outside the court's state: the pay row's kind and the event's own class.
                    if (d.tipoProv != QLatin1String("P"))
                        c.desconto = d.descontos;
                    else if (d.classificacao == QLatin1String("O"))
                        c.orcamentario = d.proventos;
                    else if (d.classificacao == QLatin1String("E"))
                        c.extra = d.proventos;
                    codigoItem = u'1' + QString::number(d.evento).rightJustified(3, u'0');
                }
                soma += c;
                if (detalhado)
                    r.linhas << recuo + (codigoItem + u' ' + d.nome).leftJustified(40) + u' ' + celulas(c);
            }
        }

        if (detalhado) {
            r.linhas << recuo + reguaDetalhe();
            r.linhas << recuo + QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas(soma);
        }
        if (membro == Membro::UnidadeOrcamentaria) {
            resumo.last() += u' ' + celulas(soma) + u' ' + tipo + u' ' + emissao;
        } else {
            if (detalhado) {
                r.linhas << QString();
            } else {
                const QString codigo = g.temCodigo ? nomes.registro(membro, g.codigo).codigo : QString();
                r.linhas << QString(5, u' ') + codigo.leftJustified(5) + u' ' + emissao + u' ' + tipo + u' '
                                + celulas(soma);
            }
            par += soma;
            const bool fimPar = gi + 1 == total || grupos[size_t(gi + 1)].orgao != g.orgao
                                || grupos[size_t(gi + 1)].unidade != g.unidade;
            if (fimPar) {
                r.linhas << QStringLiteral("TOTAL DO ORGAO").leftJustified(detalhado ? 44 : 24) + u' ' + celulas(par);
                r.linhas << QString() << QString();
                par = {};
            }
        }
        geral += soma;
        if (ctx.progresso) {
            ctx.progresso->posicao(gi + 1, total);
            ctx.progresso->status(QStringLiteral("Folha %1 de %2").arg(gi + 1).arg(total));
        }
    }

    if (membro == Membro::UnidadeOrcamentaria) {
        r.comResumo = true;
        const QString regua = QString(30, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' '
                              + QString(13, u'-') + QStringLiteral(" --") + u' ' + QString(10, u'-');
        r.resumo << QStringLiteral("RESUMO DAS LIQUIDAÇÕES") << regua
                 << QStringLiteral("ORGAO").leftJustified(30) + u' ' + QStringLiteral("Vr. ORC.").leftJustified(13) + u' '
                        + QStringLiteral("Vr.EXTRA ORC.").leftJustified(13) + u' '
                        + QStringLiteral("DESCONTOS").leftJustified(13) + QStringLiteral(" TP") + u' '
                        + QStringLiteral("Dat Emiss ")
                 << regua;
        r.resumo += resumo;
        r.resumo << regua
                 << QStringLiteral("TOTAL DE GERAL").leftJustified(30) + u' ' + celulas(geral) + QStringLiteral("   ")
                        + u' ' + QString(10, u' ')
                 << regua;
    } else {
        r.linhas << QStringLiteral("TOTAL GERAL").leftJustified(detalhado ? 44 : 24) + u' ' + celulas(geral);
    }
    return r;
}

textprint::TextDocument documentoLiquidacao(const RelatorioLiquidacao& r)
{
    textprint::PagedListing p;
    p.firstHeader = r.cabecalho;
    p.nextHeader = r.cabecalhoContinuacao;
    p.firstPageLines = 71;
    p.pageLines = 70;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Liquidações SIM");
    textprint::fitFormLength(doc, p);
    textprint::printPaged(doc, p, r.linhas);
    if (r.comResumo) {
        doc.newPage();
        for (const QString& l : r.cabecalho + r.resumo)
            doc.print(0, l);
    }
    return doc;
}

} // namespace sim
