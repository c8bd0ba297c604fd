#include "pension/ContribuicaoPrevidenciaria.h"
#include "pension/Consultas.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace pension::contribuicao {

namespace {
namespace contribuicao_impl {

const QString kCd = QStringLiteral("(COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0))");
const QString kBaseCat = QStringLiteral(" AND F.CPROV NOT IN ('IN','PM')");
const QString kProprio = QStringLiteral(" AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))");

QString soma(const QString& condicao, const QString& valor, const QString& nome)
{
    return QStringLiteral(", SUM(IIF(") + condicao + QStringLiteral(", ") + valor + QStringLiteral(", 0)) AS ") + nome;
}

// The sums of the figures over FOLHA F joined to P, V (by the row's bond type) and VF;
// `orgao` restricts the base sums to the organ's regimes as its figures read them.
QString colunasSomas(bool orgao)
{
    const QString geral = QStringLiteral("V.DESC_PTR = 'S' AND P.INSS = 'S'") + kBaseCat;
    const QString proprio = QStringLiteral("V.DESC_PTR = 'S' AND P.AC_PMSS = 'S'") + kBaseCat;
    const QString proprioBase = orgao ? QStringLiteral("V.REG_PREV = '2' AND ") + proprio : proprio;
    const QString proprioEmpresa = proprio + kProprio;
    QString s = QStringLiteral(", MAX(IIF(VF.FIXAR_BASE_PM = 'S' AND COALESCE(VF.BASE_PM, 0) <> 0, 1, 0)) AS FIXA"
                               ", MAX(COALESCE(VF.BASE_PM, 0)) AS BPM");
    s += soma(orgao ? QStringLiteral("V.REG_PREV = '1' AND ") + geral : geral, kCd, QStringLiteral("GB"));
    s += soma(geral + QStringLiteral(" AND V.REG_PREV = '1'"), kCd, QStringLiteral("GE"));
    s += soma(proprioBase, kCd, QStringLiteral("PB"));
    s += soma(proprioBase, QStringLiteral("1"), QStringLiteral("PBN"));
    s += soma(proprioEmpresa, kCd, QStringLiteral("PE"));
    s += soma(proprioEmpresa, QStringLiteral("1"), QStringLiteral("PEN"));
    s += soma(QStringLiteral("F.CPROV IN ('IN','PM') AND V.REG_PREV IN ('1','2')"),
              QStringLiteral("COALESCE(F.VL_TOTAL_DSP, 0)"), QStringLiteral("SEG"));
    s += soma(QStringLiteral("P.INSS = 'S' OR P.AC_PMSS = 'S'"), kCd, QStringLiteral("TER"));
    s += soma(QStringLiteral("F.CPROV IN ('SF','LM')"), kCd, QStringLiteral("DED"));
    return s;
}

// The competence's pay rows with their event, bond type and bond. The keys of the joined
// tables are written as expressions (no index serves them), so the database hashes those
// tables once instead of looking each row's event, bond type and bond up in their indexes.
const QString kJuncaoFolha = QStringLiteral(
    " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO + 0 = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO + 0 = F.VINCULO "
    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA || '' = F.MATRICULA");
const QString kJuncaoSomas = kJuncaoFolha
                             + QStringLiteral(" WHERE F.ANO_REF = :CP_ANO AND F.MES_REF = :CP_MES AND F.TIPOFOLHA = :CP_TIPO");

FuncaoGeral::SqlParams competencia(const data::FiltroBaseEscolhas& e)
{
    return {{QStringLiteral("CP_ANO"), db::Value(e.ano)},
            {QStringLiteral("CP_MES"), db::Value(e.mes)},
            {QStringLiteral("CP_TIPO"), db::Value(e.tipoFolha)}};
}

// Reads the sums from a row whose sum columns start at `i`.
Somas lerSomas(const db::Query& q, int i)
{
    Somas s;
    s.fixarBase = q.value(i).toInt() == 1;
    s.basePm = q.value(i + 1).toCurrency();
    s.geralBase = q.value(i + 2).toCurrency();
    s.geralEmpresa = q.value(i + 3).toCurrency();
    s.proprioBase = q.value(i + 4).toCurrency();
    s.proprioBaseLinhas = int(q.value(i + 5).toInt());
    s.proprioEmpresa = q.value(i + 6).toCurrency();
    s.proprioEmpresaLinhas = int(q.value(i + 7).toInt());
    s.segurado = q.value(i + 8).toCurrency();
    s.terceiros = q.value(i + 9).toCurrency();
    s.deducao = q.value(i + 10).toCurrency();
    return s;
}

// An amount times a percentage.
sys::Currency porcento(sys::Currency v, sys::Currency pct)
{
    return v * pct / 100;
}

sys::Currency acidente(sys::Currency base, const Taxas& t)
{
    return base * t.rat * t.fap.roundedTo(3) / 100;
}

QStringList colunasFiguras()
{
    return {QStringLiteral("BASE"),     QStringLiteral("EMPRESA"),  QStringLiteral("TERCEIROS"),
            QStringLiteral("ACIDENTE"), QStringLiteral("SEGURADO"), QStringLiteral("DEDUCAO")};
}

void acrescentar(std::vector<report::Value>& l, const Figuras& f)
{
    for (const sys::Currency& v : {f.base, f.empresa, f.terceiros, f.acidente, f.segurado, f.deducao})
        l.emplace_back(v.roundedTo(2));
}

} // namespace contribuicao_impl
} // namespace

using namespace contribuicao_impl;

Taxas lerTaxas(db::Transaction& tx)
{
    Taxas t;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0), COALESCE(FAP, 0), "
                                   "COALESCE(PERC_PMSS, 0), COALESCE(PM_FUND_RESERVA, 0), COALESCE(PERC_OUTRAS_INSS, 0) "
                                   "FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"));
    q.execute();
    if (q.next()) {
        t.inssEmpresa = q.value(0).toCurrency();
        t.rat = q.value(1).toCurrency();
        t.fap = q.value(2).toCurrency();
        t.percPmss = q.value(3).toCurrency();
        t.pmFundReserva = q.value(4).toCurrency();
        t.percOutrasInss = q.value(5).toCurrency();
    }
    return t;
}

Figuras figurasVinculo(const Somas& s, const Taxas& t)
{
    Figuras f;
    if (s.regPrev.trimmed() != u"2") {
        f.base = s.geralBase;
        f.empresa = porcento(s.geralEmpresa, t.inssEmpresa);
        f.acidente = acidente(f.base, t);
    } else {
        const sys::Currency taxa = t.pmFundReserva + t.percPmss;
        if (s.fixarBase) {
            f.base = s.proprioBaseLinhas > 0 ? s.basePm : sys::Currency();
            f.empresa = porcento(f.base, taxa);
        } else {
            f.base = s.proprioBase;
            f.empresa = porcento(s.proprioEmpresa, taxa);
        }
    }
    f.segurado = s.segurado;
    f.terceiros = porcento(s.terceiros, t.percOutrasInss);
    f.deducao = s.deducao;
    return f;
}

data::CondicaoFiltro consultaBase(const data::FiltroBaseEscolhas& e, bool porOrgao)
{
    const data::CondicaoFiltro filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    const QString de = QStringLiteral(
        " FROM FOLHA F, FUNCIONARIO FUNC, ORGAO O, ENTIDADE E, VINCULOS V, VINCULOS_FUNCIONARIO VF, SETOR S, "
        "PROVENTOS P WHERE F.CD_FUNCIONA = FUNC.MATRICULA AND V.CODIGO = F.VINCULO AND VF.MATRICULA = F.MATRICULA "
        "AND (P.AC_PMSS = 'S' OR P.INSS = 'S') AND P.CODIGO = F.CD_PROVENTO AND F.CD_ORGAO = O.CODIGO "
        "AND VF.ORGAO = O.CODIGO AND F.CD_SETOR = S.CODIGO AND VF.SETOR = S.CODIGO AND E.ENT_PADRAO = 'S'");
    data::CondicaoFiltro c;
    if (porOrgao) {
        c.sql = QStringLiteral("SELECT O.NUM_ORGAO || ' - ' || O.NOME AS ONOME, E.RAZAO_SOCIAL, E.ENDERECO, F.CD_ORGAO, "
                               "F.ANO_REF, F.MES_REF, F.TIPOFOLHA")
                + de + filtro.sql
                + QStringLiteral(" GROUP BY O.NUM_ORGAO, O.NOME, E.RAZAO_SOCIAL, E.ENDERECO, F.CD_ORGAO, F.ANO_REF, "
                                 "F.MES_REF, F.TIPOFOLHA ORDER BY F.CD_ORGAO");
    } else {
        c.sql = QStringLiteral("SELECT V.REG_PREV, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS VALOR_BASE, F.MATRICULA, "
                               "FUNC.NOME, FUNC.PIS_PASEP, FUNC.CPF, O.NUM_ORGAO || ' - ' || O.NOME AS ONOME, "
                               "E.RAZAO_SOCIAL, E.ENDERECO, V.CATEGORIA || '/' || VF.AGENT_NOCIV AS AGENTENOCIVO, "
                               "S.NUM_SETOR || ' - ' || S.NOME AS SNOME, F.CD_ORGAO, F.CD_SETOR, F.ANO_REF, F.MES_REF, "
                               "F.TIPOFOLHA")
                + de + filtro.sql
                + QStringLiteral(" GROUP BY F.MATRICULA, FUNC.NOME, FUNC.PIS_PASEP, FUNC.CPF, O.NUM_ORGAO, O.NOME, "
                                 "E.RAZAO_SOCIAL, E.ENDERECO, V.CATEGORIA, VF.AGENT_NOCIV, S.NUM_SETOR, S.NOME, "
                                 "F.CD_ORGAO, F.CD_SETOR, V.REG_PREV, F.ANO_REF, F.MES_REF, F.TIPOFOLHA "
                                 "ORDER BY F.CD_ORGAO, F.CD_SETOR, F.MATRICULA");
    }
    c.params = filtro.params;
    return c;
}

report::DataSource linhasPorVinculo(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    // A bond is listed when one of its competence's pay rows is selected (an event of either
    // scheme, the bond's current organ and sector, the filter); its figures sum all its rows
    // as colunasSomas does. The rows are read once, unsorted and unjoined, and summed here
    // against the events, bond types and bonds read before.
    struct Evento
    {
        bool inss = false;
        bool acPmss = false;
    };
    struct Tipo
    {
        bool descPtr = false;
        QString regPrev;       // as compared (no trailing blanks)
        QString regPrevLido;   // as read, for the figures
        std::int64_t categoria = 0;
    };
    struct Vinculo
    {
        std::int64_t orgao = 0;
        std::int64_t setor = 0;
        bool optPm = false;
        bool fixarBase = false;
        sys::Currency basePm;
        QString matricula;                  // as the pay rows hold it
        std::optional<std::int64_t> tipo;   // the greatest bond type of its selected rows
        Somas somas;
    };
    struct Estado
    {
        QHash<QString, Vinculo> vinculos;   // by registration
        QHash<std::int64_t, db::Value> orgaos, setores;
        QHash<std::int64_t, Tipo> tipos;
        std::vector<db::Value> entidades;   // the default entity's names (one, normally)
        std::unique_ptr<db::Query> ordem;   // the bonds in the report's order
        std::vector<report::Value> linha;   // the row repeated for each further entity
        std::size_t repetir = 0;
    };
    auto st = std::make_shared<Estado>();
    // A CHAR or VARCHAR column equal to `s`, as a statement compares (null is never equal).
    auto igual = [](const db::Value& v, const char16_t* s) { return !v.isNull() && chaveTexto(v) == QStringView(s); };
    QHash<std::int64_t, Evento> eventos;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, INSS, AC_PMSS FROM PROVENTOS"));
        q.execute();
        while (q.next())
            eventos.insert(q.value(0).toInt(), {igual(q.value(1), u"S"), igual(q.value(2), u"S")});
    }
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, DESC_PTR, REG_PREV, CATEGORIA FROM VINCULOS"));
        q.execute();
        while (q.next()) {
            Tipo t;
            t.descPtr = igual(q.value(1), u"S");
            t.regPrev = chaveTexto(q.value(2));
            t.regPrevLido = q.value(2).toString();
            t.categoria = q.value(3).toInt();
            st->tipos.insert(q.value(0).toInt(), t);
        }
    }
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, ORGAO, SETOR, OPT_PM, FIXAR_BASE_PM, BASE_PM "
                                       "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IS NOT NULL"));
        q.execute();
        while (q.next()) {
            Vinculo v;
            v.orgao = q.value(1).toInt();
            v.setor = q.value(2).toInt();
            v.optPm = igual(q.value(3), u"S");
            v.basePm = q.value(5).isNull() ? sys::Currency() : q.value(5).toCurrency();
            v.fixarBase = igual(q.value(4), u"S") && v.basePm != sys::Currency();
            st->vinculos.insert(chaveTexto(q.value(0)), v);
        }
    }
    {
        const data::CondicaoFiltro filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR, F.CPROV, "
                                       "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, IIF(1 = 1")
                            + filtro.sql
                            + QStringLiteral(", 1, 0) FROM FOLHA F WHERE F.ANO_REF = :CP_ANO AND F.MES_REF = :CP_MES "
                                             "AND F.TIPOFOLHA = :CP_TIPO"));
        vincular(q, filtro.params);
        vincular(q, competencia(e));
        q.execute();
        while (q.next()) {
            // The joins of the grouped statement: the bond, the event and the bond type.
            const db::Value matricula = q.value(0);
            const auto vi = st->vinculos.find(chaveTexto(matricula));
            if (vi == st->vinculos.end())
                continue;
            const auto ev = eventos.constFind(q.value(1).toInt());
            const db::Value tipoLinha = q.value(2);
            const auto tp = tipoLinha.isNull() ? st->tipos.cend() : st->tipos.constFind(tipoLinha.toInt());
            if (ev == eventos.cend() || tp == st->tipos.cend())
                continue;
            Vinculo& v = *vi;
            if (v.matricula.isNull())
                v.matricula = matricula.toString();
            Somas& s = v.somas;
            const QString cprov = chaveTexto(q.value(5));
            const sys::Currency pro = q.value(6).isNull() ? sys::Currency() : q.value(6).toCurrency();
            const sys::Currency dsp = q.value(7).isNull() ? sys::Currency() : q.value(7).toCurrency();
            const sys::Currency cd = pro - dsp;
            const bool semNulo = !q.value(5).isNull();
            const bool categoriaBase = semNulo && cprov != u"IN" && cprov != u"PM";
            if (tp->descPtr && ev->inss && categoriaBase) {
                s.geralBase += cd;
                if (tp->regPrev == u"1")
                    s.geralEmpresa += cd;
            }
            if (tp->descPtr && ev->acPmss && categoriaBase) {
                s.proprioBase += cd;
                ++s.proprioBaseLinhas;
                if (tp->regPrev == u"2" || (tp->regPrev == u"3" && v.optPm)) {
                    s.proprioEmpresa += cd;
                    ++s.proprioEmpresaLinhas;
                }
            }
            if (semNulo && (cprov == u"IN" || cprov == u"PM") && (tp->regPrev == u"1" || tp->regPrev == u"2"))
                s.segurado += dsp;
            if (ev->inss || ev->acPmss)
                s.terceiros += cd;
            if (semNulo && (cprov == u"SF" || cprov == u"LM"))
                s.deducao += cd;
            const db::Value orgao = q.value(3);
            const db::Value setor = q.value(4);
            if ((ev->acPmss || ev->inss) && !orgao.isNull() && orgao.toInt() == v.orgao && !setor.isNull()
                && setor.toInt() == v.setor && q.value(8).toInt() == 1)
                v.tipo = std::max(v.tipo.value_or(tipoLinha.toInt()), tipoLinha.toInt());
            s.fixarBase = v.fixarBase;
            s.basePm = v.basePm;
        }
    }
    // The small tables the listed bonds join, each read once.
    auto mapa = [&tx](const QString& sql, QHash<std::int64_t, db::Value>& m) {
        db::Query q(tx, sql);
        q.execute();
        while (q.next())
            m.insert(q.value(0).toInt(), q.value(1));
    };
    mapa(QStringLiteral("SELECT CODIGO, NUM_ORGAO || ' - ' || NOME FROM ORGAO"), st->orgaos);
    mapa(QStringLiteral("SELECT CODIGO, NUM_SETOR || ' - ' || NOME FROM SETOR"), st->setores);
    {
        db::Query ent(tx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        ent.execute();
        while (ent.next())
            st->entidades.push_back(ent.value(0));
    }
    // The bonds with their persons by organ, sector and registration; the listed ones are
    // looked up among the sums.
    st->ordem = std::make_unique<db::Query>(
        tx, QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, '/' || VF.AGENT_NOCIV, VF.ORGAO, VF.SETOR "
                           "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                           "ORDER BY VF.ORGAO, VF.SETOR, VF.MATRICULA"));
    st->ordem->execute();
    const Taxas taxas = lerTaxas(tx);
    QStringList colunas = {QStringLiteral("MATRICULA"), QStringLiteral("NOME"),     QStringLiteral("CPF"),
                           QStringLiteral("AGENTENOCIVO"), QStringLiteral("ONOME"), QStringLiteral("SNOME"),
                           QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR"), QStringLiteral("RAZAO_SOCIAL")};
    colunas << colunasFiguras();
    return report::DataSource::cursor(colunas, [st, taxas](std::vector<report::Value>& l) {
        auto texto = [](const db::Value& v) { return v.isNull() ? report::Value() : report::Value(v.toString()); };
        if (st->repetir > 0) {
            l = st->linha;
            l[8] = texto(st->entidades[st->entidades.size() - st->repetir]);
            --st->repetir;
            return true;
        }
        if (st->entidades.empty())
            return false;
        db::Query& q = *st->ordem;
        while (q.next()) {
            const auto v = st->vinculos.constFind(chaveTexto(q.value(0)));
            if (v == st->vinculos.cend() || !v->tipo)
                continue;
            const std::int64_t orgao = q.value(4).toInt();
            const std::int64_t setor = q.value(5).toInt();
            const auto o = st->orgaos.constFind(orgao);
            const auto s = st->setores.constFind(setor);
            const auto t = st->tipos.constFind(*v->tipo);
            if (o == st->orgaos.cend() || s == st->setores.cend() || t == st->tipos.cend())
                continue;
            const db::Value agente = q.value(3);
            l.clear();
            l.emplace_back(v->matricula);
            l.push_back(texto(q.value(1)));
            l.push_back(texto(q.value(2)));
            l.push_back(agente.isNull() ? report::Value()
                                        : report::Value(QString::number(t->categoria) + agente.toString()));
            l.push_back(texto(*o));
            l.push_back(texto(*s));
            l.emplace_back(orgao);
            l.emplace_back(setor);
            l.push_back(texto(st->entidades.front()));
            Somas somas = v->somas;
            somas.regPrev = t->regPrevLido;
            acrescentar(l, figurasVinculo(somas, taxas));
            if (st->entidades.size() > 1) {
                st->linha = l;
                st->repetir = st->entidades.size() - 1;
            }
            return true;
        }
        return false;
    });
}

report::DataSource linhasPorOrgao(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    const Taxas taxas = lerTaxas(tx);
    // The organs' figures: the checked bond types' pay rows, a fixed base once per bond.
    struct Acumulado
    {
        sys::Currency proprioBase, geralBase, proprioEmpresa, geralEmpresa, segurado, terceiros, deducao;
    };
    QHash<std::int64_t, Acumulado> porOrgao;
    {
        data::FiltroBaseEscolhas soTipos;
        soTipos.vinculos = e.vinculos;
        soTipos.filtrarVinculos = e.filtrarVinculos;
        const data::CondicaoFiltro tipos = data::filtroBase(soTipos, data::FiltroSobre::Folha, false);
        db::Query q(tx, QStringLiteral("SELECT F.CD_ORGAO, F.MATRICULA") + colunasSomas(true) + kJuncaoSomas + tipos.sql
                            + QStringLiteral(" GROUP BY F.CD_ORGAO, F.MATRICULA"));
        vincular(q, tipos.params);
        vincular(q, competencia(e));
        q.execute();
        while (q.next()) {
            const Somas s = lerSomas(q, 2);
            Acumulado& a = porOrgao[q.value(0).toInt()];
            const sys::Currency fixa = s.basePm;
            a.proprioBase += s.fixarBase ? (s.proprioBaseLinhas > 0 ? fixa : sys::Currency()) : s.proprioBase;
            a.proprioEmpresa += s.fixarBase ? (s.proprioEmpresaLinhas > 0 ? fixa : sys::Currency()) : s.proprioEmpresa;
            a.geralBase += s.geralBase;
            a.geralEmpresa += s.geralEmpresa;
            a.segurado += s.segurado;
            a.terceiros += s.terceiros;
            a.deducao += s.deducao;
        }
    }
    const data::CondicaoFiltro base = consultaBase(e, true);
    db::Query q(tx, base.sql);
    vincular(q, base.params);
    q.execute();
    QStringList colunas = {QStringLiteral("ONOME"), QStringLiteral("CD_ORGAO"), QStringLiteral("RAZAO_SOCIAL")};
    colunas << colunasFiguras();
    report::DataSource d(colunas);
    while (q.next()) {
        const std::int64_t orgao = q.value(3).toInt();
        const Acumulado a = porOrgao.value(orgao);
        Figuras f;
        f.base = a.proprioBase + a.geralBase;
        f.empresa = porcento(a.proprioEmpresa, taxas.pmFundReserva + taxas.percPmss)
                    + porcento(a.geralEmpresa, taxas.inssEmpresa);
        f.acidente = acidente(a.geralBase, taxas);
        f.segurado = a.segurado;
        f.terceiros = porcento(a.terceiros, taxas.percOutrasInss);
        f.deducao = a.deducao;
        std::vector<report::Value> l{q.value(0).isNull() ? report::Value() : report::Value(q.value(0).toString()),
                                     orgao, q.value(1).toString()};
        acrescentar(l, f);
        d.appendRow(std::move(l));
    }
    return d;
}

} // namespace pension::contribuicao
