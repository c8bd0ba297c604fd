/*
 * Builds the figures of the contribution statement in stages. consultar sums the pay views by bond
 * kind and body, once per regime, into a flat list of Linha; modelo1 and modelo2 then lay that
 * list out without going back to the database. modelo1 finds its rows by group name, modelo2 by
 * block index, body and regime. The constant tables at the top tie the stages together by
 * position, so their order matters as much as their content. criticas checks sectors and funding
 * sources beforehand.
 */
#include "pension/RecolhimentoContribPrev.h"
#include "pension/Consultas.h"

namespace pension::recolhimento {

namespace {
namespace recolhimento_impl {

// The ten amounts of a branch, in the order of Linha's fields.
struct Ramo
{
    QChar regime;
    const char* view;
    // SQL expressions over the alias F, summed one by one in consultar. A "0" fills an amount the
    // branch does not give, so both branches return the same ten columns.
    const char* colunas[10];
};

// The own scheme stands first, which gives consultar its row order. In the general branch patronal
// already contains RAT: with PATRONAL_INSS 200, RAT_INSS 20 and EMPREGADOS_INSS 80, patronal is
// 220, rat 20 and valor 300, so adding rat to patronal again would count it twice.
const Ramo kRamos[] = {
    {u'P', "VIEW_GPM",
     {"F.BASE_PM", "F.PATRONAL_PM", "0", "F.EMPREGADOS_PM", "0", "F.SAL_FAM_PM", "F.AUX_DOENCA", "F.LIC_MAT_PM", "0",
      "F.VALOR"}},
    {u'G', "VIEW_GPS",
     {"F.BASE_INSS", "F.PATRONAL_INSS + F.RAT_INSS", "F.OUTRAS_INSS", "F.EMPREGADOS_INSS", "F.RAT_INSS",
      "F.SAL_FAM_INSS", "0", "F.LIC_MAT_INSS", "F.AGENTE_NOCIVO_INSS",
      "F.PATRONAL_INSS + F.RAT_INSS + F.EMPREGADOS_INSS"}},
};

// The row order of modelo1; grupoTipoVinculo also picks from it by index, so moving an entry
// changes both.
const char* const kGrupos[] = {"Servidores efetivos", "Servidores exclusivamente comissionados",
                               "Servidores temporários", "Agentes Políticos", "Aposentados e Pensionistas",
                               "Terceirização de mão-de-obra - substituição de servidores e empregados públicos "
                               "(art. 18, § 1º LRF)"};

// Read in step with kOrgaosBloco: entry i of both makes row i of a block, so index 4 pairs "Fundo
// Municipal de Saúde" with FMS.
const char* const kFontes[] = {"Prefeitura (Gestão)", "Câmara", "Fundo Municipal de Educação", "FUNDEB",
                               "Fundo Municipal de Saúde", "Fundo Municipal de Assistência", "Instituto de Previdência",
                               "Outros (Especificar)"};
// The empty last code keeps the "Outros" row out of the search in modelo2, so its amounts stay at
// 0.
const char* const kOrgaosBloco[] = {"PM", "CM", "FME", "FUNDEB", "FMS", "FMAS", "IPM", ""};

} // namespace recolhimento_impl
} // namespace

using namespace recolhimento_impl;

// A body's position here is its index in LinhaModelo1::valores (CM 0, PM 1, SAAE 7). That array
// has eight places, so a ninth body would need it enlarged too.
const QStringList& orgaos()
{
    static const QStringList o = {QStringLiteral("CM"),  QStringLiteral("PM"),   QStringLiteral("FME"),
                                  QStringLiteral("FUNDEB"), QStringLiteral("FMS"), QStringLiteral("FMAS"),
                                  QStringLiteral("IPM"), QStringLiteral("SAAE")};
    return o;
}

std::vector<Critica> criticas(db::Transaction& tx)
{
    std::vector<Critica> r;
    // Being an inner join, this lists sectors on source 0 when FONTE holds a row with code 0.
    db::Query setores(tx, QStringLiteral("SELECT S.CODIGO, S.NOME, F.CODIGO, F.NOME FROM SETOR S, FONTE F "
                                         "WHERE S.CD_FONTE = F.CODIGO AND S.CD_FONTE = 0 "
                                         "GROUP BY S.CODIGO, S.NOME, F.CODIGO, F.NOME"));
    setores.execute();
    while (setores.next())
        r.push_back({QStringLiteral("SETOR: ") + setores.value(0).toString() + u' ' + setores.value(1).toString()
                         + QStringLiteral(" -> FONTE: ") + setores.value(2).toString() + u' '
                         + setores.value(3).toString(),
                     QStringLiteral("O Setor não pode ser associado a esta Fonte de Recurso.")});
    // Source 0 is left to the check above. A body code that orgaos() does not know still passes
    // here.
    db::Query fontes(tx, QStringLiteral("SELECT F.CODIGO, F.NOME FROM FONTE F WHERE F.CODIGO <> 0 "
                                        "AND (F.ORGAO IS NULL OR F.ORGAO = '')"));
    fontes.execute();
    while (fontes.next())
        r.push_back({QStringLiteral("Fonte: ") + fontes.value(0).toString() + u' ' + fontes.value(1).toString(),
                     QStringLiteral("Esta Fonte de Recurso deve ser associada a um Órgão.")});
    return r;
}

// Kinds are compared as trimmed text, not as numbers: " 2 " matches, "02" does not.
QString grupoTipoVinculo(const QString& tipoVinculo)
{
    const QString t = tipoVinculo.trimmed();
    if (t == u"1" || t == u"2")
        return QString::fromUtf8(kGrupos[0]);
    if (t == u"4")
        return QString::fromUtf8(kGrupos[1]);
    if (t == u"5" || t == u"13" || t == u"14")
        return QString::fromUtf8(kGrupos[3]);
    static const QStringList temporarios = {QStringLiteral("3"), QStringLiteral("6"),  QStringLiteral("7"),
                                            QStringLiteral("8"), QStringLiteral("9"),  QStringLiteral("10"),
                                            QStringLiteral("11"), QStringLiteral("12")};
    if (temporarios.contains(t))
        return QString::fromUtf8(kGrupos[2]);
    if (t == u"15" || t == u"16")
        return QString::fromUtf8(kGrupos[4]);
    return {};
}

std::vector<Linha> consultar(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    // Built once and used for both branches. Its conditions are written over F, so both views must
    // keep that alias.
    const data::CondicaoFiltro filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    std::vector<Linha> r;
    for (const Ramo& ramo : kRamos) {
        QString sql = QStringLiteral("SELECT V.TIPO_VINCULO, FON.ORGAO");
        // SUM gives null when a group has no non-null value; COALESCE turns that into 0.
        for (const char* c : ramo.colunas)
            sql += QStringLiteral(", COALESCE(SUM(") + QString::fromLatin1(c) + QStringLiteral("), 0)");
        // The inner joins leave out pay rows whose source or bond type is not found. "1 = 1" lets
        // the filter text follow as further conditions.
        sql += QStringLiteral(" FROM ") + QString::fromLatin1(ramo.view)
               + QStringLiteral(" F JOIN FONTE FON ON FON.CODIGO = F.CD_FONTE JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                                "WHERE 1 = 1")
               + filtro.sql + QStringLiteral(" GROUP BY V.TIPO_VINCULO, FON.ORGAO");
        db::Query q(tx, sql);
        vincular(q, filtro.params);
        q.execute();
        while (q.next()) {
            Linha l;
            l.regime = ramo.regime;
            l.codTipoVinculo = q.value(0).toString();
            l.tipoVinculo = grupoTipoVinculo(l.codTipoVinculo);
            l.orgao = q.value(1).toString();
            // Only the eight bodies have amount columns.
            if (orgaos().contains(l.orgao)) {
                // Must keep the order of Ramo::colunas. Columns 0 and 1 hold the kind and the
                // body, so amount i sits in column i + 2; valor, entry 9, comes from column 11.
                sys::Currency* campos[] = {&l.base, &l.patronal, &l.outras, &l.empregados, &l.rat,
                                           &l.salFam, &l.auxDoenca, &l.licMat, &l.agenteNocivo, &l.valor};
                for (int i = 0; i < 10; ++i)
                    *campos[i] = q.value(2 + i).toCurrency();
            }
            // Rows of other bodies are kept with zero amounts, and modelo1 still marks their group
            // as reached.
            r.push_back(l);
        }
    }
    return r;
}

std::vector<LinhaModelo1> modelo1(const std::vector<Linha>& linhas)
{
    std::vector<LinhaModelo1> m;
    for (const char* g : kGrupos)
        m.push_back({QString::fromUtf8(g)});
    // Both regimes add into the same cell: 300 from 'P' and 100 from 'G' for one group and PM give
    // 400 in valores[1]. The search stops before the sixth row, which therefore stays unfilled.
    for (const Linha& l : linhas) {
        const QString chave = l.tipoVinculo.trimmed();
        // The first row whose name begins with the group's (an empty one: the first row).
        for (std::size_t i = 0; i + 1 < m.size(); ++i) {
            if (!m[i].tipoVinculo.startsWith(chave, Qt::CaseInsensitive))
                continue;
            // The match is exact, and -1 means a body without a column: nothing is added.
            const int o = int(orgaos().indexOf(l.orgao));
            if (o >= 0)
                m[i].valores[std::size_t(o)] += l.valor;
            m[i].preenchida = true;
            m[i].outros = sys::Currency();
            break;
        }
    }
    return m;
}

std::vector<LinhaModelo2> modelo2(const std::vector<Linha>& linhas)
{
    std::vector<LinhaModelo2> m;
    // Headings and spacers leave the optional amounts empty, so they show blank instead of 0.
    auto titulo = [&](const char* t) { m.push_back({QString::fromUtf8(t)}); };
    auto bloco = [&](const char* index, const char* regime) {
        for (int i = 0; i < 8; ++i) {
            LinhaModelo2 l;
            l.fonte = QString::fromUtf8(kFontes[i]);
            l.index = QString::fromLatin1(index);
            l.orgao = QString::fromLatin1(kOrgaosBloco[i]);
            // Block B's "Outros" row carries no regime.
            l.regime = (i == 7 && QLatin1String(index) == QLatin1String("P") && QLatin1String(regime) == QLatin1String("P"))
                           ? QString()
                           : QString::fromLatin1(regime);
            // Zero instead of empty is what allows the additions below to dereference these
            // optionals.
            l.valor = l.retidaDevida = l.contabilizada = l.beneficiosPagos = l.recolhida = sys::Currency();
            m.push_back(l);
        }
    };
    titulo("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS)");
    titulo("CONTRIBUIÇÃO DOS SERVIDORES ATIVOS, INATIVOS E PENSIONISTAS");
    bloco("F", "P");
    titulo("");
    titulo("CONTRIBUIÇÃO PATRONAL NORMAL DO ÓRGÃO/ENTIDADE");
    bloco("P", "P");
    titulo("");
    titulo("CONTRIBUIÇÃO PATRONAL ADICIONAL/ESPECIAL DO ÓRGÃO/ENTIDADE(7)");
    // The search further down asks for "F" and "P", so this block with an empty index keeps its
    // zeros.
    bloco("", "P");
    titulo("");
    titulo("REGIME GERAL DE PREVIDÊNCIA SOCIAL (RGPS)");
    titulo("CONTRIBUIÇÃO DOS SEGURADOS (RGPS)");
    bloco("F", "G");
    titulo("");
    titulo("CONTRIBUIÇÃO DO ÓRGÃO/ENTIDADE (RGPS)");
    bloco("P", "G");

    // Returns a pointer into m, valid as long as m does not grow; all rows must be in place before
    // the first call. A body without a row in the blocks, such as SAAE, gives nullptr and adds
    // nothing.
    auto achar = [&m](const QString& index, const QString& orgao, QChar regime) -> LinhaModelo2* {
        for (LinhaModelo2& l : m)
            if (l.index == index && l.orgao.compare(orgao, Qt::CaseInsensitive) == 0 && !l.orgao.isEmpty()
                && l.regime.compare(QString(regime), Qt::CaseInsensitive) == 0)
                return &l;
        return nullptr;
    };
    // The own scheme's rows first (the statement gives them first).
    for (const QChar regime : {QChar(u'P'), QChar(u'G')}) {
        for (const Linha& l : linhas) {
            if (l.regime != regime)
                continue;
            // A row without a body has no place in the layout: it is left out.
            const QString orgao = l.orgao.trimmed();
            if (orgao.isEmpty())
                continue;
            // The same sum goes to both the "F" and the "P" row of the body. For 'G' rows
            // auxDoenca is always 0.
            const sys::Currency beneficios = l.salFam + l.auxDoenca + l.licMat;
            // Bond kinds of one body add up: two FMS rows of regime 'P' with base 1000 and 500
            // leave valor 1500 in the FMS row of both blocks. What differs is retidaDevida, which
            // takes empregados here and patronal in the "P" row.
            if (LinhaModelo2* f = achar(QStringLiteral("F"), orgao, regime)) {
                *f->valor += l.base;
                *f->retidaDevida += l.empregados;
                *f->beneficiosPagos += beneficios;
                f->recolhida = sys::Currency();
            }
            if (LinhaModelo2* p = achar(QStringLiteral("P"), orgao, regime)) {
                *p->valor += l.base;
                *p->retidaDevida += l.patronal;
                *p->beneficiosPagos += beneficios;
                p->recolhida = sys::Currency();
            }
        }
    }
    return m;
}

} // namespace pension::recolhimento
