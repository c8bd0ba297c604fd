#include "reports/summaries/reports/TRptComparaEve.h"

#include "data/FigurasFolha.h"
#include "data/FuncaoGeral.h"
#include "reports/summaries/ComparacaoEventos.h"

namespace summaries::reports {

namespace {
namespace compara_eve_impl {

sys::Currency moeda(const report::Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return {};
}

const QString kMascara = QStringLiteral("###,##0.00");

} // namespace compara_eve_impl
} // namespace

report::Report TRptComparaEve::definicao(const report::EntityInfo& entidade, const Campos& campos)
{
    using namespace report;
    using namespace compara_eve_impl;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("COMPARATIVO DE EVENTOS");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(8);
    const Font negrito = Font::arial(8, true);

    // Columns: left edge and width.
    struct Col
    {
        double x, w;
    };
    const Col mat{0, 16}, nome{17, 70}, cargo{88, 60}, ch{149, 10}, qIni{160, 18}, vIni{179, 25}, qFim{206, 18},
        vFim{225, 25}, sit{252, w - 252};

    Band cab(QStringLiteral("comparacao"), BandKind::PageHeader, 17);
    cab.add(Element::label(linhaComparacao(campos.ano_fim, campos.mes_fim, campos.ano_ini, campos.mes_ini),
                           QRectF(0, 0.5, w, 5), Align::Center)
                .withFont(Font::arial(9, true))
                .named(QStringLiteral("linhaComparacao")));
    cab.add(Element::label(QStringLiteral("Evento:"), QRectF(0, 6.5, 14, 4.5)).withFont(negrito));
    cab.add(Element::label(campos.eve_cod + QStringLiteral(" - ") + campos.eve_nome, QRectF(15, 6.5, 130, 4.5))
                .withFont(negrito)
                .named(QStringLiteral("evento")));
    cab.add(Element::label(FuncaoGeral::mes_extenso(campos.mes_ini), QRectF(qIni.x, 11.5, vIni.x + vIni.w - qIni.x, 4.5),
                           Align::Center)
                .withFont(negrito)
                .named(QStringLiteral("mesIni")));
    cab.add(Element::label(FuncaoGeral::mes_extenso(campos.mes_fim), QRectF(qFim.x, 11.5, vFim.x + vFim.w - qFim.x, 4.5),
                           Align::Center)
                .withFont(negrito)
                .named(QStringLiteral("mesFim")));
    r.addBand(cab);

    Band cols(QStringLiteral("colunas"), BandKind::ColumnHeader, 5.5);
    const auto titulo = [&](const QString& t, const Col& c, Align a = Align::Left) {
        cols.add(Element::label(t, QRectF(c.x, 0.5, c.w, 4.5), a).withFont(negrito));
    };
    titulo(QStringLiteral("Matríc."), mat);
    titulo(QStringLiteral("Nome"), nome);
    titulo(QStringLiteral("Cargo"), cargo);
    titulo(QStringLiteral("CH"), ch, Align::Right);
    titulo(QStringLiteral("Qtde."), qIni, Align::Right);
    titulo(QStringLiteral("Valor"), vIni, Align::Right);
    titulo(QStringLiteral("Qtde."), qFim, Align::Right);
    titulo(QStringLiteral("Valor"), vFim, Align::Right);
    titulo(QStringLiteral("Situação"), sit);
    cols.add(Element::hline(0, 5.2, w));
    r.addBand(cols);

    const auto quantidade = [](const QString& coluna) {
        return [coluna](const DataSource& d, int row) -> Value {
            const Value& v = d.value(row, coluna);
            return isNull(v) ? QString() : data::textoTaxa(moeda(v));
        };
    };
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    const auto r0 = [](const Col& c) { return QRectF(c.x, 0.2, c.w, 4); };
    det.add(Element::column(QStringLiteral("MATRICULA"), r0(mat)).withFont(corpo));
    det.add(Element::column(QStringLiteral("NOME"), r0(nome)).withFont(corpo));
    det.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    const Value& c = d.value(row, QStringLiteral("CARGO"));
                    const QString codigo = isNull(c) ? QString() : keyText(c);
                    return codigo + QStringLiteral(" - ") + keyText(d.value(row, QStringLiteral("CNOME")));
                },
                r0(cargo))
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("HORAS_TRAB"), r0(ch), QString(), Align::Right).withFont(corpo));
    det.add(Element::expr(quantidade(QStringLiteral("QTDE_INI")), r0(qIni), QString(), Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("VL_INI"), r0(vIni), kMascara, Align::Right).withFont(corpo));
    det.add(Element::expr(quantidade(QStringLiteral("QTDE_FIM")), r0(qFim), QString(), Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("VL_FIM"), r0(vFim), kMascara, Align::Right).withFont(corpo));
    det.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    return situacaoComparacao(moeda(d.value(row, QStringLiteral("VL_INI"))),
                                              moeda(d.value(row, QStringLiteral("VL_FIM"))));
                },
                r0(sit))
                .withFont(corpo)
                .named(QStringLiteral("situacao")));
    r.addBand(det);

    for (const char* c : {"VL_INI", "VL_FIM"}) {
        Aggregate a;
        a.name = QStringLiteral("T_") + QString::fromLatin1(c);
        a.field = QString::fromLatin1(c);
        r.aggregates.append(a);
    }
    Band tot(QStringLiteral("totais"), BandKind::Summary, 6);
    tot.add(Element::hline(0, 0.3, w));
    tot.add(Element::label(QStringLiteral("Totais---------------------------->"), QRectF(0, 1, 80, 4.5)).withFont(negrito));
    tot.add(Element::sum(QStringLiteral("T_VL_INI"), QRectF(vIni.x - 5, 1, vIni.w + 5, 4.5), kMascara).withFont(negrito));
    tot.add(Element::sum(QStringLiteral("T_VL_FIM"), QRectF(vFim.x - 5, 1, vFim.w + 5, 4.5), kMascara).withFont(negrito));
    tot.add(Element::label(QString(), QRectF(sit.x, 1, sit.w, 4.5)).withFont(negrito).named(QStringLiteral("situacaoTotal")));
    tot.beforePrint = [](PrintContext& c) {
        if (Element* e = c.band->element(QStringLiteral("situacaoTotal")))
            e->text = situacaoComparacao(moeda(c.aggregate(QStringLiteral("T_VL_INI"))),
                                         moeda(c.aggregate(QStringLiteral("T_VL_FIM"))));
    };
    r.addBand(tot);
    return r;
}

report::Document TRptComparaEve::documento(const report::EntityInfo& entidade, const Campos& campos,
                                           const report::DataSource& linhas)
{
    return report::layout(definicao(entidade, campos), linhas);
}

} // namespace summaries::reports
