#include "pension/ContribuicaoPrevidenciaria.h"
#include "pension/Consultas.h"

#include "platform/system/BlocosTemporarios.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <map>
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

// Report lines written to a temporary file one after another and read back in any order,
// each by the place its writing gave: the lines of a long run kept out of memory.
class LinhasGuardadas
{
public:
    using Lugar = sys::BlocosTemporarios::Lugar;

    Lugar gravar(const std::vector<report::Value>& linha)
    {
        m_linha.clear();
        const auto inteiro = [this](qint64 v) { m_linha.append(reinterpret_cast<const char*>(&v), sizeof v); };
        for (const report::Value& v : linha) {
            if (const auto* t = std::get_if<QString>(&v)) {
                m_linha.append(char(Texto));
                inteiro(t->size());
                m_linha.append(reinterpret_cast<const char*>(t->constData()), t->size() * qsizetype(sizeof(QChar)));
            } else if (const auto* c = std::get_if<sys::Currency>(&v)) {
                m_linha.append(char(Dinheiro));
                inteiro(c->raw());
            } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
                m_linha.append(char(Inteiro));
                inteiro(*i);
            } else {
                m_linha.append(char(Nulo));   // the lines hold no other kind
            }
        }
        return m_arquivo.gravar(m_linha);
    }

    std::vector<report::Value> ler(const Lugar& lugar)
    {
        const QByteArray b = m_arquivo.ler(lugar);
        std::vector<report::Value> linha;
        qsizetype i = 0;
        // A place that does not hold whole values (the file changed under the run) is refused.
        const auto inteiro = [&]() {
            qint64 v = 0;
            if (b.size() - i < qsizetype(sizeof v))
                falhar(QStringLiteral("ler"), {});
            std::memcpy(&v, b.constData() + i, sizeof v);
            i += qsizetype(sizeof v);
            return v;
        };
        while (i < b.size()) {
            switch (b[i++]) {
            case Texto: {
                const qsizetype n = qsizetype(inteiro());
                if (n < 0 || (b.size() - i) / qsizetype(sizeof(QChar)) < n)
                    falhar(QStringLiteral("ler"), {});
                linha.emplace_back(QString(reinterpret_cast<const QChar*>(b.constData() + i), n));
                i += n * qsizetype(sizeof(QChar));
                break;
            }
            case Dinheiro: linha.emplace_back(sys::Currency::fromRaw(inteiro())); break;
            case Inteiro: linha.emplace_back(std::int64_t(inteiro())); break;
            default: linha.emplace_back(); break;
            }
        }
        return linha;
    }

private:
    enum Tipo : char { Nulo, Texto, Dinheiro, Inteiro };

    [[noreturn]] static void falhar(const QString& acao, const QString& motivo)
    {
        throw ErroArquivoLinhas(
            QStringLiteral("Não foi possível %1 o arquivo temporário do relatório: %2").arg(acao, motivo).toStdString());
    }

    sys::BlocosTemporarios m_arquivo{&LinhasGuardadas::falhar};
    QByteArray m_linha;   // the line being written, before it goes to the file
};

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
    // as colunasSomas does, against the events and bond types read before.
    //
    // The bonds pass once in their registration index's order, each with its person and its
    // competence's pay rows through the pay rows' registration index (nothing sorted, the
    // tables read about in the order they are stored), and each listed bond's line is
    // written to a temporary file as its last row passes. The lines are then read back in
    // print order (organ, sector, registration): each organ and sector keeps where its lines
    // lie, already in registration order. Memory holds one bond's sums, one line and a
    // line's place in the file, never the bonds' rows or sums.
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
    struct Estado
    {
        LinhasGuardadas arquivo;             // the listed bonds' lines
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<LinhasGuardadas::Lugar>> porSetor;
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<LinhasGuardadas::Lugar>>::const_iterator setor;
        std::size_t proxima = 0;             // the next line of `setor`
        std::vector<db::Value> entidades;    // the default entity's names (one, normally)
        std::vector<report::Value> linha;    // the last line, repeated for each further entity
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
    QHash<std::int64_t, Tipo> tipos;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, DESC_PTR, REG_PREV, CATEGORIA FROM VINCULOS"));
        q.execute();
        while (q.next()) {
            Tipo t;
            t.descPtr = igual(q.value(1), u"S");
            t.regPrev = chaveTexto(q.value(2));
            t.regPrevLido = q.value(2).toString();
            t.categoria = q.value(3).toInt();
            tipos.insert(q.value(0).toInt(), t);
        }
    }
    // The small tables the listed bonds join, each read once.
    QHash<std::int64_t, db::Value> orgaos, setores;
    auto mapa = [&tx](const QString& sql, QHash<std::int64_t, db::Value>& m) {
        db::Query q(tx, sql);
        q.execute();
        while (q.next())
            m.insert(q.value(0).toInt(), q.value(1));
    };
    mapa(QStringLiteral("SELECT CODIGO, NUM_ORGAO || ' - ' || NOME FROM ORGAO"), orgaos);
    mapa(QStringLiteral("SELECT CODIGO, NUM_SETOR || ' - ' || NOME FROM SETOR"), setores);
    {
        db::Query ent(tx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        ent.execute();
        while (ent.next())
            st->entidades.push_back(ent.value(0));
    }
    const Taxas taxas = lerTaxas(tx);
    // Two walks of the registration index side by side: the bonds with their persons, and
    // every bond's pay rows (a bond without a person is passed over).
    db::Query b(tx, QStringLiteral("SELECT VF.CODIGO, FUNC.NOME, FUNC.CPF, '/' || VF.AGENT_NOCIV, VF.ORGAO, VF.SETOR, "
                                   "VF.OPT_PM, VF.FIXAR_BASE_PM, VF.BASE_PM FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO "
                                   "FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA WHERE VF.MATRICULA IS NOT NULL "
                                   "ORDER BY VF.MATRICULA"));
    b.execute();
    const data::CondicaoFiltro filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    db::Query q(tx, QStringLiteral("SELECT VF.CODIGO, F.MATRICULA, F.CD_PROVENTO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR, "
                                   "F.CPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, IIF(1 = 1")
                        + filtro.sql
                        + QStringLiteral(", 1, 0) FROM VINCULOS_FUNCIONARIO VF LEFT JOIN FOLHA F ON F.MATRICULA = "
                                         "VF.MATRICULA AND F.ANO_REF = :CP_ANO AND F.MES_REF = :CP_MES AND "
                                         "F.TIPOFOLHA = :CP_TIPO WHERE VF.MATRICULA IS NOT NULL ORDER BY VF.MATRICULA"));
    vincular(q, filtro.params);
    vincular(q, competencia(e));
    q.execute();
    auto texto = [](const db::Value& v) { return v.isNull() ? report::Value() : report::Value(v.toString()); };
    std::vector<report::Value> l;
    bool temLinha = q.next();
    while (b.next()) {
        // The bond, then its pay rows.
        const std::int64_t codigo = b.value(0).toInt();
        while (temLinha && q.value(0).toInt() != codigo)
            temLinha = q.next();
        const db::Value nome = b.value(1);
        const db::Value cpf = b.value(2);
        const db::Value agente = b.value(3);
        const std::int64_t orgao = b.value(4).toInt();
        const std::int64_t setor = b.value(5).toInt();
        const bool optPm = igual(b.value(6), u"S");
        Somas s;
        s.basePm = b.value(8).isNull() ? sys::Currency() : b.value(8).toCurrency();
        s.fixarBase = igual(b.value(7), u"S") && s.basePm != sys::Currency();
        QString matricula;                  // as the pay rows hold it
        std::optional<std::int64_t> tipo;   // the greatest bond type of its selected rows
        for (; temLinha && q.value(0).toInt() == codigo; temLinha = q.next()) {
            if (q.value(1).isNull())
                continue;   // no pay row
            // The joins of the grouped statement: the event and the bond type.
            const auto ev = eventos.constFind(q.value(2).toInt());
            const db::Value tipoLinha = q.value(3);
            const auto tp = tipoLinha.isNull() ? tipos.cend() : tipos.constFind(tipoLinha.toInt());
            if (ev == eventos.cend() || tp == tipos.cend())
                continue;
            if (matricula.isNull())
                matricula = q.value(1).toString();
            const QString cprov = chaveTexto(q.value(6));
            const sys::Currency pro = q.value(7).isNull() ? sys::Currency() : q.value(7).toCurrency();
            const sys::Currency dsp = q.value(8).isNull() ? sys::Currency() : q.value(8).toCurrency();
            const sys::Currency cd = pro - dsp;
            const bool semNulo = !q.value(6).isNull();
            const bool categoriaBase = semNulo && cprov != u"IN" && cprov != u"PM";
            if (tp->descPtr && ev->inss && categoriaBase) {
                s.geralBase += cd;
                if (tp->regPrev == u"1")
                    s.geralEmpresa += cd;
            }
            if (tp->descPtr && ev->acPmss && categoriaBase) {
                s.proprioBase += cd;
                ++s.proprioBaseLinhas;
                if (tp->regPrev == u"2" || (tp->regPrev == u"3" && optPm)) {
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
            const db::Value orgaoLinha = q.value(4);
            const db::Value setorLinha = q.value(5);
            if ((ev->acPmss || ev->inss) && !orgaoLinha.isNull() && orgaoLinha.toInt() == orgao && !setorLinha.isNull()
                && setorLinha.toInt() == setor && q.value(9).toInt() == 1)
                tipo = std::max(tipo.value_or(tipoLinha.toInt()), tipoLinha.toInt());
        }
        if (!tipo)
            continue;
        const auto o = orgaos.constFind(orgao);
        const auto se = setores.constFind(setor);
        const auto t = tipos.constFind(*tipo);
        if (o == orgaos.cend() || se == setores.cend() || t == tipos.cend())
            continue;
        l.clear();
        l.emplace_back(matricula);
        l.push_back(texto(nome));
        l.push_back(texto(cpf));
        l.push_back(agente.isNull() ? report::Value() : report::Value(QString::number(t->categoria) + agente.toString()));
        l.push_back(texto(*o));
        l.push_back(texto(*se));
        l.emplace_back(orgao);
        l.emplace_back(setor);
        l.emplace_back();   // the entity's name, put back as the line is read
        s.regPrev = t->regPrevLido;
        acrescentar(l, figurasVinculo(s, taxas));
        st->porSetor[{orgao, setor}].push_back(st->arquivo.gravar(l));
    }
    q.close();
    b.close();
    st->setor = st->porSetor.cbegin();
    QStringList colunas = {QStringLiteral("MATRICULA"), QStringLiteral("NOME"),     QStringLiteral("CPF"),
                           QStringLiteral("AGENTENOCIVO"), QStringLiteral("ONOME"), QStringLiteral("SNOME"),
                           QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR"), QStringLiteral("RAZAO_SOCIAL")};
    colunas << colunasFiguras();
    return report::DataSource::cursor(colunas, [st, texto](std::vector<report::Value>& l) {
        if (st->entidades.empty())
            return false;
        if (st->repetir > 0) {
            l = st->linha;
            l[8] = texto(st->entidades[st->entidades.size() - st->repetir]);
            --st->repetir;
            return true;
        }
        while (st->setor != st->porSetor.cend() && st->proxima == st->setor->second.size()) {
            ++st->setor;
            st->proxima = 0;
        }
        if (st->setor == st->porSetor.cend())
            return false;
        l = st->arquivo.ler(st->setor->second[st->proxima++]);
        l[8] = texto(st->entidades.front());
        if (st->entidades.size() > 1) {
            st->linha = l;
            st->repetir = st->entidades.size() - 1;
        }
        return true;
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
