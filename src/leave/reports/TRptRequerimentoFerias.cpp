/*
 * Writes vacation request letters by merging a text template with the data of vacation records.
 * `preparar` drives the rest in a fixed order: it reads the template, runs the query in `linhas`,
 * fills the TEXTO column through `preencherTextos` and pairs the rows with the layout of
 * `definicao`, whose body is that one column. A missing template or an empty result ends it early,
 * and the caller tells the two apart by whether `aviso` holds a message.
 */
#include "leave/reports/TRptRequerimentoFerias.h"

#include "data/FuncaoGeral.h"
#include "leave/RequerimentoFerias.h"

namespace leave::reports {

namespace {
namespace requerimento_impl {

// The query is read by these names and stored in this order, so the aliases FNOME, LNOME, CNOME
// and ONOME must stay in the SELECT.
const QStringList kColunas{QStringLiteral("CODIGO"),    QStringLiteral("CD_FUNCIONA"), QStringLiteral("MATRICULA"),
                           QStringLiteral("INIAQUIS"),  QStringLiteral("FIMAQUISI"),   QStringLiteral("GOZOINI"),
                           QStringLiteral("GOZOFIM"),   QStringLiteral("ANO_REF"),     QStringLiteral("MES_REF"),
                           QStringLiteral("TIPOFOLHA"), QStringLiteral("FNOME"),       QStringLiteral("LNOME"),
                           QStringLiteral("CNOME"),     QStringLiteral("ONOME")};

QString dataCurta(const report::Value& v)
{
    return report::formatValue(v, QStringLiteral("dd/mm/yyyy"));
}

QString texto(const report::Value& v)
{
    return report::formatValue(v);
}

} // namespace requerimento_impl
} // namespace

report::DataSource TRptRequerimentoFerias::linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro)
{
    using namespace requerimento_impl;
    report::DataSource rows(kColunas);
    rows.addColumn(QStringLiteral("TEXTO"));
    // There is no aggregate to serve: grouping by the 14 selected fields folds equal rows into
    // one. The list names the source fields, not the aliases, and a field added to the SELECT has
    // to be added here too, or the database refuses the statement.
    const QString campos = QStringLiteral(
        "FE.CODIGO, FE.CD_FUNCIONA, FE.MATRICULA, FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM, FE.ANO_REF, "
        "FE.MES_REF, FE.TIPOFOLHA, FUNC.NOME, L.NOME, C.NOME, O.NOME");
    // `WHERE 1 = 1` gives the caller's conditions something to follow: the fragment is appended as
    // it stands, so it must be empty or start with " AND", as the one from `doRegistro` does.
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FE.CODIGO, FE.CD_FUNCIONA, FE.MATRICULA, FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, "
                       "FE.GOZOFIM, FE.ANO_REF, FE.MES_REF, FE.TIPOFOLHA, FUNC.NOME AS FNOME, L.NOME AS LNOME, "
                       "C.NOME AS CNOME, O.NOME AS ONOME FROM FERIAS FE "
                       "JOIN VINCULOS_FUNCIONARIO VF ON FE.MATRICULA = VF.MATRICULA "
                       "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                       "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                       "JOIN ORGAO O ON O.CODIGO = VF.ORGAO WHERE 1 = 1")
            + filtro.sql + QStringLiteral(" GROUP BY ") + campos + QStringLiteral(" ORDER BY FUNC.NOME, FE.CODIGO"),
        filtro.params, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kColunas)
            linha.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

data::CondicaoFiltro TRptRequerimentoFerias::doRegistro(std::int64_t codigo)
{
    // The code travels as a bound parameter and not as SQL text; the name in the list must match
    // the one in the fragment.
    return {QStringLiteral(" AND FE.CODIGO = :FE_CODIGO"), {{QStringLiteral("FE_CODIGO"), codigo}}};
}

void TRptRequerimentoFerias::preencherTextos(report::DataSource& rows, const QString& modelo,
                                             const data::EntidadeEmUso& entidade, const QDate& hoje)
{
    using namespace requerimento_impl;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // A new set of fields for each row, so nothing of one record is carried into the next
        // letter. The date comes from `hoje`, given by the caller, which keeps it equal across the
        // letters of a run.
        CamposRequerimento cr;
        cr.matricula = texto(rows.value(i, QStringLiteral("MATRICULA")));
        cr.nome = texto(rows.value(i, QStringLiteral("FNOME")));
        cr.lotacao = texto(rows.value(i, QStringLiteral("LNOME")));
        cr.orgao = texto(rows.value(i, QStringLiteral("ONOME")));
        cr.cargo = texto(rows.value(i, QStringLiteral("CNOME")));
        cr.gozoIni = dataCurta(rows.value(i, QStringLiteral("GOZOINI")));
        cr.gozoFim = dataCurta(rows.value(i, QStringLiteral("GOZOFIM")));
        cr.aquisIni = dataCurta(rows.value(i, QStringLiteral("INIAQUIS")));
        cr.aquisFim = dataCurta(rows.value(i, QStringLiteral("FIMAQUISI")));
        cr.dataExtenso = FuncaoGeral::dataextenso(hoje);
        cr.cidadeEntidade = entidade.municipio;
        cr.nomeEntidade = entidade.razaoSocial;
        rows.setValue(i, QStringLiteral("TEXTO"), preencherRequerimento(modelo, cr));
    }
}

report::Report TRptRequerimentoFerias::definicao(const data::EntidadeEmUso& entidade)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("REQUERIMENTO DE FÉRIAS");
    r.page = PageSetup::a4(Orientation::Portrait).margins(20, 15, 20, 15);
    const double w = r.width();
    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 22);
    cab.add(Element::label(QStringLiteral("REQUERIMENTO DE FÉRIAS"), QRectF(0, 2, w, 8), Align::Center)
                .withFont(Font::arial(14, true)));
    cab.add(Element::label(QStringLiteral("Divisão de Administração de Pessoal"), QRectF(0, 11, w, 6), Align::Center)
                .withFont(Font::arial(10)));
    r.addBand(cab);
    // One letter per record, each on its own page.
    Group carta;
    carta.name = QStringLiteral("carta");
    // Grouping by the vacation record and not by MATRICULA gives a bond with two records two
    // letters.
    carta.fields = {QStringLiteral("CODIGO")};
    carta.pageBreakBefore = true;
    r.groups << carta;
    Band det(QStringLiteral("texto"), BandKind::Detail, 10);
    Element corpo = Element::memo(QString(), QRectF(0, 2, w, 6), QStringLiteral("TEXTO")).withFont(Font::arial(11));
    corpo.align = Align::Justify;
    det.add(corpo.named(QStringLiteral("QRRichText1")));
    r.addBand(det);
    Band rod(QStringLiteral("rodape"), BandKind::PageFooter, 12);
    rod.add(Element::hline(0, 1, w));
    rod.add(Element::label(entidade.razaoSocial, QRectF(0, 2, w, 4.5), Align::Center).withFont(Font::arial(8, true)));
    rod.add(Element::label(entidade.linhaEndereco(), QRectF(0, 6.5, w, 4.5), Align::Center).withFont(Font::arial(8)));
    r.addBand(rod);
    return r;
}

QString TRptRequerimentoFerias::semModelo(const QString& caminho)
{
    return QStringLiteral("O modelo do requerimento de férias não foi encontrado:\r%1").arg(caminho);
}

std::optional<TRptRequerimentoFerias::Pronto> TRptRequerimentoFerias::preparar(const FuncaoGeral::DbCtx& c,
                                                                               const data::CondicaoFiltro& filtro,
                                                                               QString* aviso)
{
    // A message left over from an earlier call is wiped first, since an empty `aviso` is what
    // marks the case of no records.
    if (aviso)
        aviso->clear();
    // The template comes before the query, so without it no records are read.
    const QString caminho = caminhoModeloRequerimento();
    const std::optional<QString> modelo = lerModeloRequerimento(caminho);
    if (!modelo) {
        if (aviso)
            *aviso = semModelo(caminho);
        return std::nullopt;
    }
    Pronto p;
    p.linhas = linhas(c, filtro);
    if (p.linhas.isEmpty())
        return std::nullopt;
    // The entity is read once rows are known to exist. The texts have to be filled before `p` is
    // returned, because the layout prints TEXTO as it finds it.
    const data::EntidadeEmUso entidade = data::entidadeEmUso(c);
    preencherTextos(p.linhas, *modelo, entidade, c.env.dataDeHoje());
    p.definicao = definicao(entidade);
    return p;
}

} // namespace leave::reports
