#include "pension/Demonstrativos.h"

#include "calculation/ImpostosMotor.h"
#include "data/FigurasFolha.h"
#include "data/PatronalRegimeProprio.h"

#include <QRegularExpression>

namespace pension {

namespace {
namespace demonstrativos_impl {

const QString kMesesAno = QStringLiteral("'01','02','03','04','05','06','07','08','09','10','11','12'");
const QString kNaoZerada
    = QStringLiteral(" AND NOT (COALESCE(F.VL_TOTAL_PRO, 0) = 0 AND COALESCE(F.VL_TOTAL_DSP, 0) = 0)");

void vincular(db::Query& q, const FuncaoGeral::SqlParams& params)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
}

// The year's competence (or the month's), over F.
data::CondicaoFiltro competencia(const data::FiltroBaseEscolhas& e)
{
    data::CondicaoFiltro c;
    if (e.mes.trimmed().isEmpty()) {
        c.sql = QStringLiteral(" AND F.MES_REF IN (") + kMesesAno + QStringLiteral(")");
    } else {
        c.sql = QStringLiteral(" AND F.MES_REF = :DM_MES");
        c.params.push_back({QStringLiteral("DM_MES"), db::Value(e.mes.trimmed())});
    }
    c.sql += QStringLiteral(" AND F.ANO_REF = :DM_ANO AND F.TIPOFOLHA = :DM_TIPO");
    c.params.push_back({QStringLiteral("DM_ANO"), db::Value(e.ano.trimmed())});
    c.params.push_back({QStringLiteral("DM_TIPO"), db::Value(e.tipoFolha.trimmed())});
    return c;
}

// Bond types, employee and structure filter and bank, without the competence.
data::CondicaoFiltro filtros(const ParametrosTabela& p)
{
    data::CondicaoFiltro c = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, false);
    if (p.escolhas.avancado) {
        c.append(data::filtroBanco(p.escolhas));
    } else if (!p.banco.trimmed().isEmpty()) {
        static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}$"));
        if (!re.match(p.banco.trimmed()).hasMatch())
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), p.banco));
        c.sql += QStringLiteral(" AND VF.BANCO = :DM_BANCO");
        c.params.push_back({QStringLiteral("DM_BANCO"), db::Value(p.banco.trimmed())});
    }
    return c;
}

bool comBanco(const ParametrosTabela& p)
{
    return p.escolhas.avancado ? !p.escolhas.listaBanco.codigos.isEmpty() : !p.banco.trimmed().isEmpty();
}

// One amount per month row of a statement whose first two columns are the
// payroll type and the month: the amount goes to the row's line.
template <class F>
void porLinha(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params, F f)
{
    db::Query q(tx, sql);
    vincular(q, params);
    q.execute();
    while (q.next()) {
        const int linha = TabelaContribuicoes::linhaDe(q.value(1).toString(), q.value(0).toString());
        if (linha >= 0)
            f(linha, q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toCurrency());
    }
}

// The payroll total of every month present; the months found, by line. One sum per
// month (a month is present when it has selected rows): a year grouped at once
// would sort all of its rows.
std::array<QString, kLinhas> totais(db::Transaction& tx, const ParametrosTabela& p, TabelaContribuicoes& t)
{
    std::array<QString, kLinhas> presentes;
    QStringList meses;
    if (p.escolhas.mes.trimmed().isEmpty()) {
        for (int m = 1; m <= 12; ++m)
            meses << QString::number(m).rightJustified(2, u'0');
    } else {
        meses << p.escolhas.mes.trimmed();
    }
    ParametrosTabela doMes = p;
    for (const QString& mes : meses) {
        doMes.escolhas.mes = mes;
        const data::CondicaoFiltro c = selecaoFolha(doMes);
        db::Query q(tx, QStringLiteral("SELECT COUNT(*), CAST(COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS NUMERIC(18,2)) FROM ")
                            + origemFolha(p) + QStringLiteral(" WHERE 1 = 1") + c.sql);
        vincular(q, c.params);
        q.execute();
        if (!q.next() || q.value(0).toInt() == 0)
            continue;
        const QString tipo = p.escolhas.tipoFolha.trimmed();
        const int linha = TabelaContribuicoes::linhaDe(mes, tipo);
        if (linha < 0)
            continue;
        t.linhas[std::size_t(linha)].total = q.value(1).toCurrency();
        presentes[std::size_t(linha)] = tipo + mes;
    }
    return presentes;
}

} // namespace demonstrativos_impl
} // namespace

int TabelaContribuicoes::linhaDe(const QString& mes, const QString& tipoFolha)
{
    bool ok = false;
    const int m = mes.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return -1;
    if (m == 12 && tipoFolha.trimmed() == u"D")
        return kLinhaDecimo;
    return m - 1;
}

const QStringList& nomesLinhas()
{
    static const QStringList nomes = {
        QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),    QStringLiteral("ABRIL"),
        QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
        QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO"),
        QStringLiteral("13º SALÁRIO")};
    return nomes;
}

TaxasEntidade lerTaxasEntidade(db::Transaction& tx)
{
    TaxasEntidade t;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0), COALESCE(FAP, 0) "
                                   "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
    q.execute();
    if (q.next()) {
        t.inssEmpresa = q.value(0).toCurrency();
        t.rat = q.value(1).toCurrency();
        t.fap = q.value(2).toCurrency();
    }
    return t;
}

sys::Currency devidaGeral(sys::Currency base, const TaxasEntidade& t)
{
    return data::percentualCentavos(base, t.inssEmpresa) + data::percentualFatorCentavos(base, t.rat, t.fap);
}

QHash<QString, sys::Currency> percentuaisPmss(db::Transaction& tx, const QString& ano)
{
    QHash<QString, sys::Currency> r;
    db::Query q(tx, QStringLiteral("SELECT MES, CAST(COALESCE(PERC_PMSS, 0) AS NUMERIC(10,2)) FROM FAP_COMPETENCIA "
                                   "WHERE ANO = :ANO"));
    q.bind(QStringLiteral("ANO"), db::Value(ano.trimmed()));
    q.execute();
    while (q.next())
        r.insert(q.value(0).toString().trimmed(), q.value(1).toCurrency());
    return r;
}

data::CondicaoFiltro selecaoFolha(const ParametrosTabela& p)
{
    // The filter first: its refusals come before anything is read.
    data::CondicaoFiltro f = demonstrativos_impl::filtros(p);
    data::CondicaoFiltro c = demonstrativos_impl::competencia(p.escolhas);
    c.append(f);
    return c;
}

QString origemFolha(const ParametrosTabela& p)
{
    return demonstrativos_impl::comBanco(p)
               ? QStringLiteral("FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
               : QStringLiteral("FOLHA F");
}

TabelaContribuicoes calcularN11(db::Transaction& tx, const ParametrosTabela& p, const TaxasEntidade& taxas,
                                const ProgressoTabela& progresso)
{
    using namespace demonstrativos_impl;
    const data::CondicaoFiltro tail = filtros(p); // refusals before any statement
    TabelaContribuicoes t;
    t.regime = p.regime;
    const auto presentes = totais(tx, p, t);

    if (p.regime == Regime::Geral) {
        data::CondicaoFiltro c = selecaoFolha(p);
        std::array<sys::Currency, kLinhas> bases{};
        porLinha(tx,
                 QStringLiteral("SELECT F.TIPOFOLHA, F.MES_REF, CAST(COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS NUMERIC(18,2)) "
                                "- CAST(COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS NUMERIC(18,2)) "
                                "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                                "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                                "WHERE (P.INSS = 'S' OR P.CPROV = 'DP') AND P.ACUM_LIQUIDO = 'S' "
                                "AND V.DESC_RAT = 'S' AND V.REG_PREV = '1'")
                     + kNaoZerada + c.sql + QStringLiteral(" GROUP BY F.TIPOFOLHA, F.ANO_REF, F.MES_REF"),
                 c.params, [&](int linha, const QString&, const QString&, sys::Currency v) { bases[std::size_t(linha)] = v; });
        for (int i = 0; i < kLinhas; ++i)
            if (!presentes[std::size_t(i)].isEmpty())
                t.linhas[std::size_t(i)].devida = devidaGeral(bases[std::size_t(i)], taxas);
        return t;
    }

    // The same rows the due share reads, in one statement: a smaller share is explained on the report.
    data::CondicaoFiltro fora = selecaoFolha(p);
    fora.sql += kNaoZerada;
    t.foraDaPatronal = data::avisoForaDaPatronal(data::tiposForaDaPatronal(tx, fora));

    // Own scheme: one competence at a time, each with its own loads, so no more
    // than one competence's bonds and rows are held at once.
    const QHash<QString, sys::Currency> percentuais = percentuaisPmss(tx, p.escolhas.ano);
    data::SelecaoFigura selecao;
    selecao.sinais = {QStringLiteral("AC_PMSS")};
    selecao.regime = data::RegimeFigura::ProprioPatronal;
    selecao.soLiquido = true;
    for (int i = 0; i < kLinhas; ++i) {
        const QString& chave = presentes[std::size_t(i)];
        if (chave.isEmpty())
            continue;
        if (progresso && !progresso(i))
            throw Cancelado{};
        const QString tipo = chave.left(1);
        const QString mes = chave.mid(1);
        data::EscopoFiguras escopo;
        escopo.filtro.sql = QStringLiteral(" AND F.MES_REF = :DM_MES AND F.ANO_REF = :DM_ANO AND F.TIPOFOLHA = :DM_TIPO")
                            + kNaoZerada;
        escopo.filtro.params = {{QStringLiteral("DM_MES"), db::Value(mes)},
                                {QStringLiteral("DM_ANO"), db::Value(p.escolhas.ano.trimmed())},
                                {QStringLiteral("DM_TIPO"), db::Value(tipo)}};
        escopo.filtro.append(tail);
        calculation::MotorImpostos motor(tx);
        data::FigurasFolha figuras(tx, escopo);
        figuras.lerBasePropria(QStringLiteral("BASE"), motor, data::DecimoRescisao::SemRotina13, selecao);
        const sys::Currency base = figuras.grupo({}).valor(QStringLiteral("BASE"));
        const QString mesTaxa = i == kLinhaDecimo ? QStringLiteral("12") : mes;
        t.linhas[std::size_t(i)].devida = data::percentualQuatroCasas(base, percentuais.value(mesTaxa));
    }
    return t;
}

TabelaContribuicoes calcularN12(db::Transaction& tx, const ParametrosTabela& p)
{
    using namespace demonstrativos_impl;
    demonstrativos_impl::filtros(p); // refusals before any statement
    TabelaContribuicoes t;
    t.regime = p.regime;
    const auto presentes = totais(tx, p, t);
    data::CondicaoFiltro c = selecaoFolha(p);
    c.params.push_back({QStringLiteral("DM_CAT"), db::Value(p.regime == Regime::Proprio ? QStringLiteral("PM")
                                                                                         : QStringLiteral("IN"))});
    porLinha(tx,
             QStringLiteral("SELECT F.TIPOFOLHA, F.MES_REF, CAST(COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS NUMERIC(18,2)) FROM ")
                 + origemFolha(p) + QStringLiteral(" WHERE F.CPROV = :DM_CAT") + c.sql
                 + QStringLiteral(" GROUP BY F.TIPOFOLHA, F.ANO_REF, F.MES_REF"),
             c.params, [&](int linha, const QString&, const QString&, sys::Currency v) {
                 if (!presentes[std::size_t(linha)].isEmpty())
                     t.linhas[std::size_t(linha)].devida = v;
             });
    return t;
}

} // namespace pension

namespace pension {

QStringList entradasVinculos(db::Transaction& tx, const QList<std::int64_t>& codigos)
{
    QStringList r;
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
    q.execute();
    while (q.next()) {
        const std::int64_t codigo = q.value(0).toInt();
        if (codigos.isEmpty() || codigos.contains(codigo))
            r << QString::number(codigo) + u'-' + q.value(1).toString().trimmed();
    }
    return r;
}

} // namespace pension
