#include "reports/summaries/ResumoFlexivel.h"

#include "data/FigurasFolha.h"

#include <QRegularExpression>

#include <array>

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

std::vector<std::vector<NivelFlexivel>> gruposFlexivel(db::Transaction& tx, TipoResumoGeral tipo,
                                                       const data::CondicaoFiltro& filtro1, int* comandos)
{
    if (tipo == TipoResumoGeral::Geral)
        return {{}};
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
    while (q.next()) {
        if (tipo == TipoResumoGeral::Vinculo) {
            grupos.push_back({{QStringLiteral("F.VINCULO"), q.value(0).toString().trimmed(), q.value(1).toString().trimmed()}});
            continue;
        }
        std::vector<NivelFlexivel> g{{QStringLiteral("F.CD_ORGAO"), q.value(0).toString().trimmed(),
                                      q.value(2).toString().trimmed()}};
        if (!campo2.isEmpty())
            g.push_back({campo2, q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
        grupos.push_back(std::move(g));
    }
    return grupos;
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

void ResumoFlexivel::eventos(const std::vector<NivelFlexivel>& niveis, const data::CondicaoFiltro& grupo, bool creditos,
                             std::size_t& quantos)
{
    db::Query q = executar(
        QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA)) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
                       "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, P.NOME NPROV, F.CD_PROVENTO FROM FOLHA F"
                       " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                       " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_LIQUIDO = 'S' AND F.TIPOPROV = ")
            + (creditos ? QStringLiteral("'P'") : QStringLiteral("'D'")) + m_filtro1.sql + grupo.sql
            + QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO "
                             "ORDER BY P.ORDEM, P.TIPO, F.CD_PROVENTO"),
        m_filtro1, grupo);
    struct Evento
    {
        QString codigo, nome;
        std::int64_t qtde;
        std::optional<Currency> valor;
    };
    std::vector<Evento> lista;
    while (q.next())
        lista.push_back({q.value(4).toString().trimmed(), q.value(3).toString().trimmed(), q.value(0).toInt(),
                         talvez(q.value(creditos ? 1 : 2))});
    quantos = lista.size();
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
    const data::CondicaoFiltro grupo = condicaoGrupo(niveis);
    std::size_t creditos = 0, debitos = 0;
    eventos(niveis, grupo, true, creditos);
    eventos(niveis, grupo, false, debitos);

    const QString juncao = QStringLiteral(" FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                          " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE 1 = 1");
    const QString porFolha = QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, F.TIPOFOLHA");
    // ---- general totals
    {
        db::Query q = executar(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0), COALESCE(SUM(F.VL_TOTAL_DSP),0)")
                                   + juncao + QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'") + m_filtro1.sql + grupo.sql
                                   + porFolha,
                               m_filtro1, grupo);
        if (q.next()) {
            const Currency pro = moeda(q.value(0)), dsp = moeda(q.value(1));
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
    }
    // ---- bank and payslip: every event
    for (const auto& [cc, rotulo] : {std::pair{"N", "PAGAMENTO EM BANCO"}, std::pair{"S", "PAGAMENTO EM CONTRACHEQUE"}}) {
        db::Query q = executar(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0), "
                                              "COUNT(DISTINCT(F.MATRICULA))")
                                   + juncao + m_filtro1.sql + grupo.sql
                                   + QStringLiteral(" AND VF.CONTRA_CHEQUE = '%1'").arg(QString::fromLatin1(cc)) + porFolha,
                               m_filtro1, grupo);
        if (q.next()) {
            LinhaFlexivel& l = nova(niveis, kGerais);
            l.descCol1 = QString::fromLatin1(rotulo);
            l.qtdeCol2 = q.value(1).toInt();
            l.vlrCol2 = moeda(q.value(0));
            l.negrito1 = true;
        }
    }

    // ---- the guides' views: rows of the bonds (and modalities) of the base selection's pay rows
    const data::CondicaoFiltro grupoVista = condicaoGrupo(niveis, QStringLiteral("X"));
    const auto vista = [&](const QString& nome, const QStringList& tipos, const QString& extra) {
        QStringList colunas{QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF")};
        for (const QString& t : tipos)
            colunas << QStringLiteral("SUM(CASE WHEN F.TIPO = '%1' THEN F.VALOR ELSE 0 END)").arg(t)
                    << QStringLiteral("COUNT(CASE WHEN F.TIPO = '%1' THEN 1 END)").arg(t);
        data::CondicaoFiltro todos = m_comum;
        todos.append(grupo);
        return executar(
            QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(", E.RAT, E.FAP FROM ") + nome
                + QStringLiteral(" F JOIN (SELECT DISTINCT F.MATRICULA, F.CODIGO_MOD_SIOPE FROM FOLHA F"
                                 " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                + m_comum.sql + grupo.sql
                + QStringLiteral(") X ON X.MATRICULA = F.MATRICULA JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                 " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                                 " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN ENTIDADE E ON E.ENT_PADRAO = 'S'"
                                 " JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE 1 = 1")
                + m_comum.sql + grupoVista.sql + extra
                + QStringLiteral(" GROUP BY F.ANO_REF, E.RAT, E.FAP, F.MES_REF, F.TIPOFOLHA, E.RAZAO_SOCIAL"),
            todos, grupoVista);
    };
    const auto taxasCompetencia = [&](const QString& ano, const QString& mes) {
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
    };
    // ---- INSS
    {
        db::Query q = vista(QStringLiteral("VIEW_DADOS_GPS"),
                            {QStringLiteral("BASE_INSS"), QStringLiteral("PATRONAL"), QStringLiteral("RAT"),
                             QStringLiteral("OUTRAS"), QStringLiteral("EMPREGADOS"), QStringLiteral("SAL_FAM"),
                             QStringLiteral("LIC_MAT"), QStringLiteral("AGENTE_NOCIVO")},
                            QString());
        if (q.next()) {
            const auto taxas = taxasCompetencia(q.value(0).toString(), q.value(1).toString());
            const auto v = [&](int i) { return moeda(q.value(2 + 2 * i)); };
            const auto n = [&](int i) { return std::int64_t(q.value(3 + 2 * i).toInt()); };
            const QString rotulos[] = {
                QStringLiteral("BASE DE CÁLCULO"),
                QStringLiteral("INSS EMPRESA ( ") + taxa(taxas[0]) + QStringLiteral("% )"),
                QStringLiteral("ALÍQUOTA RAT X FAP ( ") + taxa(q.value(18)) + QStringLiteral("% X ") + taxa(q.value(19))
                    + QStringLiteral(" )"),
                QStringLiteral("TOTAL OUTRAS ENTIDADES ( ") + taxa(taxas[1]) + QStringLiteral("% )"),
                QStringLiteral("TOTAL EMPREGADOS"),
                QStringLiteral("SALARIO FAMÍLIA"),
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
    }
    // ---- own scheme: the 13th view for a payroll D with BASE_PMSS13 and final-13th rows
    {
        const bool decimo = m_vistaDecimo;
        db::Query q = vista(decimo ? QStringLiteral("VIEW_DADOS_GPM13") : QStringLiteral("VIEW_DADOS_GPM"),
                            {QStringLiteral("BASE_PM"), QStringLiteral("PATRONAL_PM"), QStringLiteral("EMPREGADOS_PM"),
                             QStringLiteral("SAL_FAM_PM"), QStringLiteral("LIC_MAT_PM")},
                            QString());
        if (q.next()) {
            const auto taxas = taxasCompetencia(q.value(0).toString(), q.value(1).toString());
            const auto v = [&](int i) { return moeda(q.value(2 + 2 * i)); };
            const auto n = [&](int i) { return std::int64_t(q.value(3 + 2 * i).toInt()); };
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
    }
    // ---- accounting totals
    for (const auto& [classe, rotulo] : {std::pair{"O", "TOTAL ORÇAMENTÁRIO"}, std::pair{"E", "TOTAL EXTRA-ORÇAMENTÁRIO"}}) {
        const bool orcamentario = classe == std::string("O");
        const QString dt = orcamentario && m_abaterDt
            ? QStringLiteral(" - (SELECT COALESCE(SUM(F.VL_TOTAL_DSP),0) FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON "
                             "VF.MATRICULA = F.MATRICULA WHERE F.CPROV = 'DT'")
                  + m_filtro1.sql + grupo.sql + u')'
            : QString();
        db::Query q = executar(
            QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0)") + dt
                + QStringLiteral(", COUNT(DISTINCT(F.MATRICULA)) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                                 " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                 " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                                 " WHERE P.ACUM_LIQUIDO = 'S' AND COALESCE(F.VL_TOTAL_PRO,0) > 0 AND P.CLASSIFICACAO = '")
                + QString::fromLatin1(classe) + u'\'' + m_filtro1.sql + grupo.sql + porFolha,
            m_filtro1, grupo);
        if (q.next()) {
            LinhaFlexivel& l = nova(niveis, kContabeis);
            l.descCol1 = QString::fromUtf8(rotulo);
            l.qtdeCol2 = q.value(1).toInt();
            l.vlrCol2 = moeda(q.value(0));
            l.negrito1 = true;
            l.negrito2 = orcamentario;
        }
    }
    return creditos > 0;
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
