#include "reports/summaries/ResumoFlexivel.h"

#include "data/FigurasFolha.h"
#include "reports/summaries/LeituraFlexivel.h"

#include <QRegularExpression>

#include <array>
#include <functional>

namespace summaries {

namespace {
namespace flexivel_impl {

using sys::Currency;

const QString kProventos = QStringLiteral("PROVENTOS");
const QString kDescontos = QStringLiteral("DESCONTOS");
const QString kGerais = QStringLiteral("TOTALIZADORES GERAIS");
const QString kInss = QStringLiteral("DADOS DO INSS");
const QString kPrevidencia = QStringLiteral("DADOS DA PREVIDÊNCIA MUNICIPAL");
const QString kContabeis = QStringLiteral("TOTALIZADORES CONTABEIS");

// The group condition: each level with a column and a code, the code bound.
data::CondicaoFiltro condicaoGrupo(const std::vector<NivelFlexivel>& niveis, const QString& alias = QStringLiteral("F"))
{
    static const QRegularExpression coluna(QStringLiteral("^F\\.[A-Z_0-9]+$"));
    data::CondicaoFiltro c;
    for (std::size_t i = 0; i < niveis.size() && i < 3; ++i) {
        const NivelFlexivel& n = niveis[i];
        if (n.campo.isEmpty() || n.codigo.isEmpty())
            continue;
        if (!coluna.match(n.campo).hasMatch())
            throw std::invalid_argument("coluna de grupo inválida");
        // The modality is no column of the contribution views: their rows take the pay rows' (alias X).
        const QString campo = alias != u"F" && n.campo == u"F.CODIGO_MOD_SIOPE" ? QStringLiteral("X.CODIGO_MOD_SIOPE")
                                                                               : n.campo;
        const QString nome = QStringLiteral("RF_G%1").arg(i + 1);
        c.sql += QStringLiteral(" AND %1 = :%2").arg(campo, nome);
        c.params.emplace_back(nome, n.codigo);
    }
    return c;
}

Currency moeda(const db::Value& v) { return v.isNull() ? Currency() : v.toCurrency(); }

std::optional<Currency> talvez(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toCurrency();
}

QString taxa(const db::Value& v) { return data::textoTaxa(moeda(v)); }

struct Rotulo
{
    const char* texto;
    const char* qtde;
    const char* valor;
};

} // namespace flexivel_impl
} // namespace

using namespace flexivel_impl;

QString sufixoFlexivel(TipoResumoGeral tipo)
{
    switch (tipo) {
    case TipoResumoGeral::Geral: return QStringLiteral("GERAL");
    case TipoResumoGeral::Orgao: return QStringLiteral("POR ÓRGÃO");
    case TipoResumoGeral::Fonte: return QStringLiteral("POR FONTE");
    case TipoResumoGeral::Setor: return QStringLiteral("POR SETOR");
    case TipoResumoGeral::Lotacao: return QStringLiteral("POR LOTAÇÃO");
    case TipoResumoGeral::Vinculo: return QStringLiteral("POR VÍNCULO");
    case TipoResumoGeral::ModSiope: return QStringLiteral("POR MODALIDADE SIOPE");
    }
    return {};
}

namespace {
namespace flexivel_impl {

// The group list's statement.
std::vector<std::vector<NivelFlexivel>> lerGruposFlexivel(db::Transaction& tx, TipoResumoGeral tipo,
                                                          const data::CondicaoFiltro& filtro1, int* comandos)
{
    QString colunas, tabelas, juncoes, cauda, campo2;
    const QString orgao = QStringLiteral("F.CD_ORGAO, O.NUM_ORGAO, O.NOME ONOME");
    const QString tabelasOrgao = QStringLiteral(" FROM FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                                                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO");
    switch (tipo) {
    case TipoResumoGeral::Orgao:
        colunas = orgao;
        tabelas = tabelasOrgao;
        cauda = QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO ORDER BY F.CD_ORGAO, O.NOME");
        break;
    case TipoResumoGeral::Fonte:
        colunas = orgao + QStringLiteral(", F.CD_FONTE, FON.NOME");
        tabelas = tabelasOrgao + QStringLiteral(" JOIN FONTE FON ON FON.CODIGO = F.CD_FONTE");
        cauda = QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_FONTE, FON.NOME "
                               "ORDER BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_FONTE, FON.NOME");
        campo2 = QStringLiteral("F.CD_FONTE");
        break;
    case TipoResumoGeral::Setor:
        colunas = orgao + QStringLiteral(", F.CD_SETOR, S.NOME");
        tabelas = tabelasOrgao + QStringLiteral(" JOIN SETOR S ON S.CODIGO = F.CD_SETOR");
        cauda = QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_SETOR, S.NOME "
                               "ORDER BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_SETOR, S.NOME");
        campo2 = QStringLiteral("F.CD_SETOR");
        break;
    case TipoResumoGeral::Lotacao:
        colunas = orgao + QStringLiteral(", F.CD_LOTA, L.NOME");
        tabelas = tabelasOrgao + QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA");
        cauda = QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_LOTA, L.NOME "
                               "ORDER BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CD_LOTA, L.NOME");
        campo2 = QStringLiteral("F.CD_LOTA");
        break;
    case TipoResumoGeral::ModSiope:
        colunas = orgao + QStringLiteral(", F.CODIGO_MOD_SIOPE, M.DESCRICAO");
        tabelas = tabelasOrgao + QStringLiteral(" JOIN MODALIDADE_SIOPE M ON M.CODIGO = F.CODIGO_MOD_SIOPE");
        cauda = QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CODIGO_MOD_SIOPE, M.DESCRICAO "
                               "ORDER BY F.CD_ORGAO, O.NOME, O.NUM_ORGAO, F.CODIGO_MOD_SIOPE, M.DESCRICAO");
        campo2 = QStringLiteral("F.CODIGO_MOD_SIOPE");
        break;
    case TipoResumoGeral::Vinculo:
        colunas = QStringLiteral("F.VINCULO, V.NOME");
        tabelas = QStringLiteral(" FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                                 " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                 " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO");
        cauda = QStringLiteral(" GROUP BY F.VINCULO, V.NOME ORDER BY F.VINCULO, V.NOME");
        break;
    case TipoResumoGeral::Geral: break;
    }
    db::Query q(tx, QStringLiteral("SELECT ") + colunas + tabelas + QStringLiteral(" WHERE 1 = 1") + filtro1.sql + cauda);
    for (const auto& [nome, valor] : filtro1.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    std::vector<std::vector<NivelFlexivel>> grupos;
    const auto mesmo = [](const std::vector<NivelFlexivel>& a, const std::vector<NivelFlexivel>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].codigo != b[i].codigo || a[i].nome != b[i].nome)
                return false;
        return true;
    };
    while (q.next()) {
        std::vector<NivelFlexivel> g;
        if (tipo == TipoResumoGeral::Vinculo) {
            g.push_back({QStringLiteral("F.VINCULO"), q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        } else {
            g.push_back({QStringLiteral("F.CD_ORGAO"), q.value(0).toString().trimmed(), q.value(2).toString().trimmed()});
            if (!campo2.isEmpty())
                g.push_back({campo2, q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
        }
        if (grupos.empty() || !mesmo(grupos.back(), g))
            grupos.push_back(std::move(g));
    }
    return grupos;
}

} // namespace flexivel_impl
} // namespace

std::vector<std::vector<NivelFlexivel>> gruposFlexivel(db::Transaction& tx, TipoResumoGeral tipo,
                                                       const data::CondicaoFiltro& filtro1, int* comandos)
{
    if (tipo == TipoResumoGeral::Geral)
        return {{}};
    return lerGruposFlexivel(tx, tipo, filtro1, comandos);
}

ResumoFlexivel::ResumoFlexivel(db::Transaction& tx, QString ano, QString mes, QString tipoFolha,
                               data::CondicaoFiltro filtro1, data::CondicaoFiltro comum, int* comandos)
    : m_tx(tx), m_ano(std::move(ano)), m_mes(std::move(mes)), m_tipoFolha(std::move(tipoFolha)),
      m_filtro1(std::move(filtro1)), m_comum(std::move(comum)), m_comandos(comandos)
{
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ABATER_DT, BASE_PMSS13 FROM PARAMS_SYSTEM"));
    q.execute();
    if (m_comandos)
        ++*m_comandos;
    bool baseDecimo = false; // BASE_PMSS13 'S'
    if (q.next()) {
        m_abaterDt = q.value(0).toString().trimmed() == u"S";
        baseDecimo = q.value(1).toString().trimmed() == u"S";
    }
    // The own scheme's 13th view for a payroll D with BASE_PMSS13 when the competence has final-13th rows.
    if (m_tipoFolha == u"D" && baseDecimo) {
        db::Query d(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA F WHERE F.MES_REF = :MES AND F.ANO_REF = :ANO "
                                       "AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F'"));
        d.bind(QStringLiteral("MES"), m_mes);
        d.bind(QStringLiteral("ANO"), m_ano);
        d.execute();
        if (m_comandos)
            ++*m_comandos;
        m_vistaDecimo = d.next();
    }
}

db::Query ResumoFlexivel::executar(const QString& sql, const data::CondicaoFiltro& filtro,
                                   const data::CondicaoFiltro& grupo)
{
    db::Query q(m_tx, sql);
    for (const auto* c : {&filtro, &grupo})
        for (const auto& [nome, valor] : c->params)
            if (q.hasParameter(nome))
                q.bind(nome, valor);
    q.execute();
    if (m_comandos)
        ++*m_comandos;
    return q;
}

LinhaFlexivel& ResumoFlexivel::nova(const std::vector<NivelFlexivel>& niveis, const QString& tipo)
{
    LinhaFlexivel l;
    for (std::size_t i = 0; i < niveis.size() && i < 3; ++i) {
        l.codGrupo[i] = niveis[i].codigo;
        l.descGrupo[i] = niveis[i].nome;
    }
    l.tipo = tipo;
    m_linhas.push_back(std::move(l));
    return m_linhas.back();
}

namespace {
namespace flexivel_impl {

const QString kJuncao = QStringLiteral(" FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                       " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE 1 = 1");
const QString kPorFolha = QStringLiteral("F.ANO_REF, F.MES_REF, F.TIPOFOLHA");
const QString kContabil = QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                                         " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                         " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                                         " WHERE P.ACUM_LIQUIDO = 'S' AND COALESCE(F.VL_TOTAL_PRO,0) > 0");
const QStringList kTiposGps = {QStringLiteral("BASE_INSS"), QStringLiteral("PATRONAL"), QStringLiteral("RAT"),
                               QStringLiteral("OUTRAS"),    QStringLiteral("EMPREGADOS"), QStringLiteral("SAL_FAM"),
                               QStringLiteral("LIC_MAT"),   QStringLiteral("AGENTE_NOCIVO")};
const QStringList kTiposGpm = {QStringLiteral("BASE_PM"), QStringLiteral("PATRONAL_PM"), QStringLiteral("EMPREGADOS_PM"),
                               QStringLiteral("SAL_FAM_PM"), QStringLiteral("LIC_MAT_PM")};
const QString kVistaJuncao = QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                            " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                                            " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN ENTIDADE E ON E.ENT_PADRAO = 'S'"
                                            " JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE 1 = 1");
const QString kVistaGrupos = QStringLiteral("F.ANO_REF, E.RAT, E.FAP, F.MES_REF, F.TIPOFOLHA, E.RAZAO_SOCIAL");

// Each kind's sum and count of a guide view's rows.
QString somasVista(const QStringList& tipos)
{
    QStringList colunas{QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF")};
    for (const QString& t : tipos)
        colunas << QStringLiteral("SUM(CASE WHEN F.TIPO = '%1' THEN F.VALOR ELSE 0 END)").arg(t)
                << QStringLiteral("COUNT(CASE WHEN F.TIPO = '%1' THEN 1 END)").arg(t);
    return colunas.join(QStringLiteral(", ")) + QStringLiteral(", E.RAT, E.FAP");
}

// A guide view's row from column `desde` on (competence, sums and counts, RAT, FAP).
ResumoFlexivel::SomaVista somaVista(const db::Query& q, int desde, int tipos)
{
    ResumoFlexivel::SomaVista v;
    v.ano = q.value(desde).toString();
    v.mes = q.value(desde + 1).toString();
    for (int i = 0; i < 2 * tipos; ++i)
        v.valores.push_back(q.value(desde + 2 + i));
    v.rat = q.value(desde + 2 + 2 * tipos);
    v.fap = q.value(desde + 3 + 2 * tipos);
    return v;
}

ResumoFlexivel::Evento evento(const db::Query& q, int desde, bool creditos)
{
    return {q.value(desde + 4).toString().trimmed(), q.value(desde + 3).toString().trimmed(), q.value(desde).toInt(),
            talvez(q.value(desde + (creditos ? 1 : 2)))};
}

} // namespace flexivel_impl
} // namespace

std::array<db::Value, 3> ResumoFlexivel::taxasCompetencia(const QString& ano, const QString& mes)
{
    // Read once per competence for the whole run.
    if (const auto it = m_taxas.constFind(ano + mes); it != m_taxas.cend())
        return *it;
    db::Query q(m_tx, QStringLiteral("SELECT INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS FROM FAP_COMPETENCIA "
                                     "WHERE ANO = :ANO AND MES = :MES"));
    q.bind(QStringLiteral("ANO"), ano);
    q.bind(QStringLiteral("MES"), mes);
    q.execute();
    if (m_comandos)
        ++*m_comandos;
    std::array<db::Value, 3> r;
    if (q.next())
        for (int i = 0; i < 3; ++i)
            r[size_t(i)] = q.value(i);
    m_taxas.insert(ano + mes, r);
    return r;
}

std::vector<std::vector<NivelFlexivel>> ResumoFlexivel::grupos(TipoResumoGeral tipo)
{
    // Every group's figures, the guides' included, in one pass over the payroll's pay rows.
    LeituraFlexivel l = lerFlexivel(m_tx, tipo, {m_ano, m_mes, m_tipoFolha}, m_filtro1, m_comum, m_abaterDt, m_vistaDecimo,
                                    m_comandos);
    m_figuras = std::move(l.figuras);
    m_campos = l.campos;
    m_lidos = true;
    return l.grupos;
}

ResumoFlexivel::Figuras ResumoFlexivel::lerGrupo(const std::vector<NivelFlexivel>& niveis)
{
    const data::CondicaoFiltro grupo = condicaoGrupo(niveis);
    Figuras f;
    for (const bool creditos : {true, false}) {
        db::Query q = executar(
            QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA)) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
                           "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, P.NOME NPROV, F.CD_PROVENTO FROM FOLHA F"
                           " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                           " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_LIQUIDO = 'S' AND F.TIPOPROV = ")
                + (creditos ? QStringLiteral("'P'") : QStringLiteral("'D'")) + m_filtro1.sql + grupo.sql
                + QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO "
                                 "ORDER BY P.ORDEM, P.TIPO, F.CD_PROVENTO"),
            m_filtro1, grupo);
        while (q.next())
            f.eventos[creditos ? 0 : 1].push_back(evento(q, 0, creditos));
    }
    // ---- general totals
    {
        db::Query q = executar(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0), COALESCE(SUM(F.VL_TOTAL_DSP),0)")
                                   + kJuncao + QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'") + m_filtro1.sql + grupo.sql
                                   + QStringLiteral(" GROUP BY ") + kPorFolha,
                               m_filtro1, grupo);
        if (q.next())
            f.gerais = std::pair{moeda(q.value(0)), moeda(q.value(1))};
    }
    // ---- bank and payslip: every event
    for (int i = 0; i < 2; ++i) {
        db::Query q = executar(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0), "
                                              "COUNT(DISTINCT(F.MATRICULA))")
                                   + kJuncao + m_filtro1.sql + grupo.sql
                                   + (i == 0 ? QStringLiteral(" AND VF.CONTRA_CHEQUE = 'N'") : QStringLiteral(" AND VF.CONTRA_CHEQUE = 'S'"))
                                   + QStringLiteral(" GROUP BY ") + kPorFolha,
                               m_filtro1, grupo);
        if (q.next())
            f.pagamento[i] = std::pair{moeda(q.value(0)), std::int64_t(q.value(1).toInt())};
    }
    // ---- the guides' views: rows of the bonds (and modalities) of the base selection's pay rows
    const data::CondicaoFiltro grupoVista = condicaoGrupo(niveis, QStringLiteral("X"));
    const auto vista = [&](const QString& nome, const QStringList& tipos) -> std::optional<SomaVista> {
        data::CondicaoFiltro todos = m_comum;
        todos.append(grupo);
        db::Query q = executar(
            QStringLiteral("SELECT ") + somasVista(tipos) + QStringLiteral(" FROM ") + nome
                + QStringLiteral(" F JOIN (SELECT DISTINCT F.MATRICULA, F.CODIGO_MOD_SIOPE FROM FOLHA F"
                                 " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                + m_comum.sql + grupo.sql + QStringLiteral(") X ON X.MATRICULA = F.MATRICULA") + kVistaJuncao
                + m_comum.sql + grupoVista.sql + QStringLiteral(" GROUP BY ") + kVistaGrupos,
            todos, grupoVista);
        if (!q.next())
            return std::nullopt;
        return somaVista(q, 0, int(tipos.size()));
    };
    f.gps = vista(QStringLiteral("VIEW_DADOS_GPS"), kTiposGps);
    f.gpm = vista(m_vistaDecimo ? QStringLiteral("VIEW_DADOS_GPM13") : QStringLiteral("VIEW_DADOS_GPM"), kTiposGpm);
    // ---- accounting totals
    for (int i = 0; i < 2; ++i) {
        const bool orcamentario = i == 0;
        const QString dt = orcamentario && m_abaterDt
            ? QStringLiteral(" - (SELECT COALESCE(SUM(F.VL_TOTAL_DSP),0) FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON "
                             "VF.MATRICULA = F.MATRICULA WHERE F.CPROV = 'DT'")
                  + m_filtro1.sql + grupo.sql + u')'
            : QString();
        db::Query q = executar(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0)") + dt
                                   + QStringLiteral(", COUNT(DISTINCT(F.MATRICULA))") + kContabil
                                   + (orcamentario ? QStringLiteral(" AND P.CLASSIFICACAO = 'O'") : QStringLiteral(" AND P.CLASSIFICACAO = 'E'"))
                                   + m_filtro1.sql + grupo.sql + QStringLiteral(" GROUP BY ") + kPorFolha,
                               m_filtro1, grupo);
        if (q.next())
            f.contabil[i] = std::pair{moeda(q.value(0)), std::int64_t(q.value(1).toInt())};
    }
    return f;
}

void ResumoFlexivel::eventos(const std::vector<NivelFlexivel>& niveis, const std::vector<Evento>& lista, bool creditos)
{
    const QString bloco = creditos ? kProventos : kDescontos;
    // The left column takes the first half (rounded up), the right column the rest, from the top.
    const std::size_t metade = (lista.size() + 1) / 2;
    const std::size_t primeira = m_linhas.size();
    Currency total;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Evento& e = lista[i];
        if (e.valor)
            total += *e.valor;
        if (i < metade) {
            LinhaFlexivel& l = nova(niveis, bloco);
            l.codCol1 = e.codigo;
            l.descCol1 = e.nome;
            l.qtdeCol1 = e.qtde;
            l.vlrFol1 = e.valor;
            continue;
        }
        LinhaFlexivel& l = m_linhas[primeira + (i - metade)];
        l.codCol2 = e.codigo;
        l.descCol2 = e.nome;
        l.qtdeCol2 = e.qtde;
        l.vlrCol2 = e.valor;
    }
    LinhaFlexivel& t = nova(niveis, bloco);
    t.descCol1 = creditos ? QStringLiteral("TOTAL DE PROVENTOS") : QStringLiteral("TOTAL DE DESCONTOS");
    t.vlrCol2 = total;
    t.negrito1 = t.negrito2 = true;
}

bool ResumoFlexivel::gerar(const std::vector<NivelFlexivel>& niveis)
{
    // The group's figures: from the whole selection's read when it was made over these
    // levels (every level with a code), else by the group's own statements.
    std::optional<Figuras> lidas;
    if (m_lidos && niveis.size() == std::size_t(m_campos.size())) {
        QStringList codigos;
        bool mesmos = true;
        for (std::size_t i = 0; i < niveis.size(); ++i) {
            mesmos = mesmos && niveis[i].campo == m_campos[int(i)] && !niveis[i].codigo.isEmpty();
            codigos << niveis[i].codigo;
        }
        if (mesmos) {
            const auto it = m_figuras.constFind(chaveFlexivel(codigos));
            lidas = it == m_figuras.cend() ? Figuras() : *it;
        }
    }
    const Figuras f = lidas ? std::move(*lidas) : lerGrupo(niveis);

    eventos(niveis, f.eventos[0], true);
    eventos(niveis, f.eventos[1], false);
    // ---- general totals
    if (f.gerais) {
        const auto [pro, dsp] = *f.gerais;
        for (const auto& [rotulo, valor, ambos] :
             {std::tuple{"TOTAL DE PROVENTOS", pro, false}, std::tuple{"TOTAL DE DESCONTOS", dsp, false},
              std::tuple{"TOTAL LÍQUIDO", pro - dsp, true}}) {
            LinhaFlexivel& l = nova(niveis, kGerais);
            l.descCol1 = QString::fromUtf8(rotulo);
            l.vlrCol2 = valor;
            l.negrito1 = true;
            l.negrito2 = ambos;
        }
    }
    // ---- bank and payslip
    for (int i = 0; i < 2; ++i)
        if (f.pagamento[i]) {
            LinhaFlexivel& l = nova(niveis, kGerais);
            l.descCol1 = i == 0 ? QStringLiteral("PAGAMENTO EM BANCO") : QStringLiteral("PAGAMENTO EM CONTRACHEQUE");
            l.qtdeCol2 = f.pagamento[i]->second;
            l.vlrCol2 = f.pagamento[i]->first;
            l.negrito1 = true;
        }
    // ---- INSS
    if (f.gps) {
        const SomaVista& s = *f.gps;
        const auto taxas = taxasCompetencia(s.ano, s.mes);
        const auto v = [&](int i) { return moeda(s.valores[size_t(2 * i)]); };
        const auto n = [&](int i) { return std::int64_t(s.valores[size_t(2 * i + 1)].toInt()); };
        const QString rotulos[] = {
            QStringLiteral("BASE DE CÁLCULO"),
            QStringLiteral("INSS EMPRESA ( ") + taxa(taxas[0]) + QStringLiteral("% )"),
            QStringLiteral("ALÍQUOTA RAT X FAP ( ") + taxa(s.rat) + QStringLiteral("% X ") + taxa(s.fap)
                + QStringLiteral(" )"),
            QStringLiteral("TOTAL OUTRAS ENTIDADES ( ") + taxa(taxas[1]) + QStringLiteral("% )"),
            QStringLiteral("TOTAL EMPREGADOS"),
            QStringLiteral("SALÁRIO FAMÍLIA"),
            QStringLiteral("LICENÇA MATERNIDADE"),
            QStringLiteral("ADIC. EXP. AGENTES NOCIVOS"),
        };
        for (int i = 0; i < 8; ++i) {
            LinhaFlexivel& l = nova(niveis, kInss);
            l.descCol1 = rotulos[i];
            l.qtdeCol2 = n(i);
            l.vlrCol2 = v(i);
            l.negrito1 = true;
        }
        LinhaFlexivel& t = nova(niveis, kInss);
        t.descCol1 = QStringLiteral("TOTAL DA GPS");
        t.qtdeCol2 = n(1);
        t.vlrCol2 = v(1) + v(2) + v(4) + v(3) + v(7) - v(5) - v(6);
        t.negrito1 = t.negrito2 = true;
    }
    // ---- own scheme: the 13th view for a payroll D with BASE_PMSS13 and final-13th rows
    if (f.gpm) {
        const SomaVista& s = *f.gpm;
        const auto taxas = taxasCompetencia(s.ano, s.mes);
        const auto v = [&](int i) { return moeda(s.valores[size_t(2 * i)]); };
        const auto n = [&](int i) { return std::int64_t(s.valores[size_t(2 * i + 1)].toInt()); };
        const auto linhaPm = [&](const QString& rotulo, int i, bool ambos = false) {
            LinhaFlexivel& l = nova(niveis, kPrevidencia);
            l.descCol1 = rotulo;
            l.qtdeCol2 = n(i);
            l.vlrCol2 = v(i);
            l.negrito1 = true;
            l.negrito2 = ambos;
        };
        linhaPm(QStringLiteral("BASE DE CÁLCULO"), 0);
        if (v(1) > Currency())
            linhaPm(QStringLiteral("TOTAL PATRONAL   ( ") + taxa(taxas[2]) + QStringLiteral("% )"), 1);
        if (v(2) > Currency())
            linhaPm(QStringLiteral("TOTAL EMPREGADOS"), 2);
        if (v(3) > Currency())
            linhaPm(QStringLiteral("TOTAL SALÁRIO FAMÍLIA"), 3);
        if (v(4) > Currency())
            linhaPm(QStringLiteral("TOTAL LICENÇA MATERNIDADE"), 4);
        linhaPm(QStringLiteral("TOTAL GPM"), 0, true);
        m_linhas.back().vlrCol2 = v(1) + v(2) - v(3) - v(4);
    }
    // ---- accounting totals
    for (int i = 0; i < 2; ++i)
        if (f.contabil[i]) {
            LinhaFlexivel& l = nova(niveis, kContabeis);
            l.descCol1 = i == 0 ? QStringLiteral("TOTAL ORÇAMENTÁRIO") : QStringLiteral("TOTAL EXTRA-ORÇAMENTÁRIO");
            l.qtdeCol2 = f.contabil[i]->second;
            l.vlrCol2 = f.contabil[i]->first;
            l.negrito1 = true;
            l.negrito2 = i == 0;
        }
    return !f.eventos[0].empty();
}

report::DataSource ResumoFlexivel::dados() const
{
    report::DataSource d;
    d.setColumns({QStringLiteral("COD_GROUP1"), QStringLiteral("COD_GROUP2"), QStringLiteral("COD_GROUP3"),
                  QStringLiteral("DESC_GROUP1"), QStringLiteral("DESC_GROUP2"), QStringLiteral("DESC_GROUP3"),
                  QStringLiteral("TIPO"), QStringLiteral("COD_COL1"), QStringLiteral("DESC_COL1"),
                  QStringLiteral("QTDE_COL1"), QStringLiteral("VLR_FOL1"), QStringLiteral("COD_COL2"),
                  QStringLiteral("DESC_COL2"), QStringLiteral("QTDE_COL2"), QStringLiteral("VLR_COL2"),
                  QStringLiteral("NEGRITO1"), QStringLiteral("NEGRITO2")});
    const auto qtde = [](const std::optional<std::int64_t>& q) { return q ? report::Value(*q) : report::Value(); };
    const auto valor = [](const std::optional<Currency>& v) { return v ? report::Value(*v) : report::Value(); };
    for (const LinhaFlexivel& l : m_linhas)
        d.appendRow(std::vector<report::Value>{l.codGrupo[0], l.codGrupo[1], l.codGrupo[2], l.descGrupo[0], l.descGrupo[1], l.descGrupo[2], l.tipo,
                     l.codCol1, l.descCol1, qtde(l.qtdeCol1), valor(l.vlrFol1), l.codCol2, l.descCol2, qtde(l.qtdeCol2),
                     valor(l.vlrCol2), l.negrito1 ? QStringLiteral("S") : QStringLiteral("N"),
                     l.negrito2 ? QStringLiteral("S") : QStringLiteral("N")});
    return d;
}

} // namespace summaries
