#include "courts/reports/TRptCriticasEContas.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>

namespace courts::econtas::reports {

using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

QStringList TRptCriticasEContas::linhasVinculos(const FuncaoGeral::DbCtx& c, const QList<int>& vinculos)
{
    SqlParams params;
    QStringList marcas;
    for (int i = 0; i < vinculos.size(); ++i) {
        marcas << QStringLiteral(":V%1").arg(i);
        params.emplace_back(QStringLiteral("V%1").arg(i), vinculos.at(i));
    }
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("select CODIGO, NOME from VINCULOS ")
                               + (marcas.isEmpty() ? QString()
                                                   : QStringLiteral("where CODIGO in (") + marcas.join(u',') + u')')
                               + QStringLiteral(" order by CODIGO"),
                           params, false, c.env);
    QStringList linhas;
    QString linha;
    int n = 0;
    while (q.next()) {
        const QString item = q.value(QStringLiteral("CODIGO")).toString() + u'-'
                             + q.value(QStringLiteral("NOME")).toString().trimmed();
        linha += u' ' + item.left(35).leftJustified(35, u' ');
        if (++n % 3 == 0) {
            linhas << linha;
            linha.clear();
        }
    }
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}

report::Report TRptCriticasEContas::definicao(const report::EntityInfo& entidade, const QStringList& filtros,
                                              const QStringList& vinculos, const report::DataSource* cargos)
{
    using namespace report;
    Report r;
    r.page = PageSetup::letter(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("CRÍTICAS DO ECONTAS");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    // The client line reads the system's name.
    if (Element* cl = r.element(kFrameHeader, QStringLiteral("frameClient")))
        cl->text = QStringLiteral("FOLHA DE PAGAMENTO");
    for (Band& b : r.bands)
        for (Element& e : b.elements) {
            e.font.family = QStringLiteral("Courier New");
            if (b.name == kFrameFooter && e.kind == ElementKind::Label)
                e.align = Align::Center;
        }
    const double w = r.width();
    const Font titulo = Font::courier(8, true);
    const Font corpo = Font::courier(8);

    // Bonds: one group over all rows, for the column titles and the count.
    Group todos;
    todos.name = QStringLiteral("vinculos");
    r.groups << todos;
    Aggregate conta;
    conta.name = QStringLiteral("totalVinculos");
    conta.kind = AggregateKind::Count;
    r.aggregates << conta;

    struct Coluna
    {
        const char* campo;
        const char* titulo;
        double x, w;
    };
    const Coluna cv[] = {{"MATRICULA", "Matrícula", 0, 20},        {"FUNCIONARIO", "Nome", 21, 62},
                         {"CARGO", "Cargo", 84, 50},               {"VINCULO", "Vínculo", 135, 32},
                         {"SITUACAO", "Sit. Funcional", 168, 55}, {"NUM_PROCESSO", "Nº Processo", 224, w - 224}};
    Band ch(QStringLiteral("cabVinculos"), BandKind::ColumnHeader, 6, 0);
    ch.repeatOnNewPage = true;
    Band dv(QStringLiteral("RLBFuncionarios"), BandKind::Detail, 4.5);
    for (const Coluna& k : cv) {
        ch.add(Element::label(QString::fromUtf8(k.titulo), QRectF(k.x, 1, k.w, 4)).withFont(titulo));
        dv.add(Element::column(QString::fromLatin1(k.campo), QRectF(k.x, 0.3, k.w, 4)).withFont(corpo));
    }
    ch.add(Element::hline(0, 5.6, w));
    r.addBand(ch);
    r.addBand(dv);
    Band tv(QStringLiteral("RLBand1"), BandKind::GroupFooter, 7, 0);
    tv.add(Element::hline(0, 0.5, w));
    tv.add(Element::label(QStringLiteral("Total de Registros: "), QRectF(0, 1.5, 40, 4.5)).withFont(titulo));
    tv.add(Element::sum(QStringLiteral("totalVinculos"), QRectF(40, 1.5, 30, 4.5), QStringLiteral("0"), Align::Left)
               .withFont(titulo));
    r.addBand(tv);

    // Posts, on a new page, before the summary.
    ChildReport cc;
    cc.name = QStringLiteral("cargos");
    cc.data = cargos;
    cc.attachGroup = -2;
    Aggregate contaCargos;
    contaCargos.name = QStringLiteral("totalCargos");
    contaCargos.kind = AggregateKind::Count;
    cc.aggregates << contaCargos;
    const Coluna cp[] = {{"CODIGO", "Código", 0, 18},    {"NOME", "Cargo", 19, 75},        {"TIPO", "Tipo de Cargo", 95, 75},
                         {"QTD", "Qtd. Vagas", 171, 22}, {"NUMERO", "Nº do Ato", 194, 30}, {"DATA", "Data", 225, w - 225}};
    Band hc(QStringLiteral("cabCargos"), BandKind::ChildHeader, 6);
    hc.pageBreakBefore = true;
    Band dc(QStringLiteral("detCargos"), BandKind::ChildDetail, 4.5);
    for (const Coluna& k : cp) {
        hc.add(Element::label(QString::fromUtf8(k.titulo), QRectF(k.x, 1, k.w, 4)).withFont(titulo));
        dc.add(Element::column(QString::fromLatin1(k.campo), QRectF(k.x, 0.3, k.w, 4),
                               QString::fromLatin1(k.campo) == QLatin1String("DATA") ? QStringLiteral("dd/mm/yyyy")
                                                                                     : QString())
                   .withFont(corpo));
    }
    hc.add(Element::hline(0, 5.6, w));
    cc.bands << hc << dc;
    Band fc(QStringLiteral("RLBand2"), BandKind::ChildFooter, 7);
    fc.add(Element::hline(0, 0.5, w));
    fc.add(Element::label(QStringLiteral("Total de Registros: "), QRectF(0, 1.5, 40, 4.5)).withFont(titulo));
    fc.add(Element::sum(QStringLiteral("totalCargos"), QRectF(40, 1.5, 30, 4.5), QStringLiteral("0"), Align::Left)
               .withFont(titulo));
    cc.bands << fc;
    r.children << cc;

    // The filter's summary and the bond types.
    Band sf(QStringLiteral("resumoFiltros"), BandKind::Summary, 7);
    sf.add(Element::label(QStringLiteral("Filtros:"), QRectF(0, 2, 25, 4.5)).withFont(titulo));
    sf.add(Element::memo(filtros.join(u'\n'), QRectF(25, 2, w - 25, 4.5)).withFont(corpo));
    r.addBand(sf);
    Band sv(QStringLiteral("resumoVinculos"), BandKind::Summary, 7);
    sv.add(Element::label(QStringLiteral("VÍNCULOS:"), QRectF(0, 2, 25, 4.5)).withFont(titulo));
    sv.add(Element::memo(vinculos.join(u'\n'), QRectF(25, 2, w - 25, 4.5)).withFont(corpo));
    r.addBand(sv);
    return r;
}

report::DataSource TRptCriticasEContas::vinculos(const FuncaoGeral::DbCtx& c, const std::vector<VinculoCritica>& linhas)
{
    // The first situation and process number of every bond, in one read.
    QHash<QString, std::pair<QString, QString>> sagres;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("select VS.MATRICULA, VS.CD_SITFUNCSAGRES || ' - ' || S.DESCRICAO as SITUACAO, "
                                          "VS.NUMPROCESSTCMPA as NUM_PROCESSO from VINC_FUNC_SAGRESPA VS "
                                          "join SIT_FUNC_SAGRESPA S on S.CODIGO = VS.CD_SITFUNCSAGRES "
                                          "group by 1, 2, 3 order by 1, 2, 3"),
                           {}, false, c.env);
    while (q.next()) {
        const QString m = q.value(QStringLiteral("MATRICULA")).toString();
        if (!sagres.contains(m))
            sagres.insert(m, {q.value(QStringLiteral("SITUACAO")).toString(),
                              q.value(QStringLiteral("NUM_PROCESSO")).toString()});
    }
    report::DataSource d({QStringLiteral("MATRICULA"), QStringLiteral("FUNCIONARIO"), QStringLiteral("CARGO"),
                          QStringLiteral("VINCULO"), QStringLiteral("SITUACAO"), QStringLiteral("NUM_PROCESSO")});
    for (const VinculoCritica& v : linhas) {
        const auto s = sagres.value(v.matricula);
        d.appendRow({report::Value(v.matricula), report::Value(v.funcionario), report::Value(v.cargo),
                     report::Value(v.vinculo), report::Value(s.first), report::Value(s.second)});
    }
    return d;
}

report::DataSource TRptCriticasEContas::cargos(const std::vector<CargoCritica>& linhas)
{
    report::DataSource d({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TIPO"), QStringLiteral("QTD"),
                          QStringLiteral("NUMERO"), QStringLiteral("DATA")});
    for (const CargoCritica& k : linhas)
        d.appendRow({report::Value(k.codigo), report::Value(k.nome), report::Value(k.tipo), report::Value(k.qtd),
                     report::Value(k.numero), k.data.isValid() ? report::Value(k.data) : report::Value()});
    return d;
}

report::Document TRptCriticasEContas::documento(const FuncaoGeral::DbCtx& c, const std::vector<VinculoCritica>& vinculosSel,
                                                const std::vector<CargoCritica>& cargosSel, const OpcoesCriticas& opcoes)
{
    const report::DataSource dc = cargos(cargosSel);
    return report::layout(definicao(data::entidadeRelatorio(c, true), opcoes.filtros, linhasVinculos(c, opcoes.vinculos), &dc),
                          vinculos(c, vinculosSel));
}

} // namespace courts::econtas::reports
