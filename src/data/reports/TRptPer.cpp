#include "data/reports/TRptPer.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"

namespace data::reports {

QList<ColunaRptPer> TRptPer::colunasDoArquivo(const std::vector<data::DefinicaoCampo>& linhas,
                                              const QString& selecionados)
{
    QList<ColunaRptPer> out;
    for (const QString& id : selecionados.split(u',', Qt::SkipEmptyParts))
        for (const data::DefinicaoCampo& d : linhas)
            if (d.identificador() == id.trimmed())
                out << ColunaRptPer{d.campo(), d.titulo(), d.largura(), d.monetario()};
    return out;
}

QStringList TRptPer::linhasVinculos(const QList<QPair<QString, QString>>& tipos)
{
    QStringList out;
    QString linha;
    int naLinha = 0;
    for (const auto& t : tipos) {
        if (naLinha == 3) {
            out << linha;
            linha.clear();
            naLinha = 0;
        }
        linha += u' ' + (t.first + u'-' + t.second).left(20).leftJustified(20, u' ');
        ++naLinha;
    }
    if (naLinha > 0)
        out << linha;
    return out;
}

QList<QPair<QString, QString>> TRptPer::tiposVinculo(const FuncaoGeral::DbCtx& c, const QString& vinculos)
{
    FuncaoGeral::SqlParams params;
    QStringList marcas;
    for (const QString& cod : vinculos.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = cod.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("bond type code is not a number: " + cod.toStdString());
        const QString nome = QStringLiteral("V%1").arg(params.size());
        marcas << u':' + nome;
        params.emplace_back(nome, n);
    }
    QString sql = QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS");
    if (!marcas.isEmpty())
        sql += QStringLiteral(" WHERE CODIGO IN (%1)").arg(marcas.join(u','));
    sql += QStringLiteral(" ORDER BY CODIGO");
    db::Query q(c.tx, sql);
    for (const auto& p : params)
        q.bind(p.first, p.second);
    q.execute();
    QList<QPair<QString, QString>> out;
    while (q.next())
        out << qMakePair(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return out;
}

report::Report TRptPer::definicao(const report::EntityInfo& entidade, const ConfigRptPer& config,
                                  const QList<ColunaRptPer>& colunas, const QStringList& linhasVinculos)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(config.paisagem ? Orientation::Landscape : Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = config.titulo;
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.showOperator = true;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    r.title = config.titulo;
    r.operatorName = config.usuario;
    const double w = r.width();
    const Font negrito = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    Band comp(QStringLiteral("RLBand1"), BandKind::PageHeader, 6);
    comp.add(Element::label(QStringLiteral("Ano:"), QRectF(0, 1, 10, 4)).withFont(negrito));
    comp.add(Element::label(config.competencia, QRectF(11, 1, 60, 4)).withFont(corpo).named(QStringLiteral("RLLComp")));
    comp.add(Element::label(QStringLiteral("Tipo de Folha:"), QRectF(75, 1, 22, 4)).withFont(negrito));
    comp.add(Element::label(config.tipoFolha, QRectF(98, 1, w - 98, 4)).withFont(corpo)
                 .named(QStringLiteral("RLLTipoFolha")));
    comp.add(Element::hline(0, 5.7, w));
    r.addBand(comp);

    // Groups: both levels, the inner only, or none (the whole report one group).
    const bool doisNiveis = !config.codGroup1.isEmpty() && !config.codGroup.isEmpty();
    const bool agrupado = !config.codGroup.isEmpty();
    const QColor cinza(0xD3, 0xD3, 0xD3);
    // A grey caption and "code - description" line of a group, at `top`.
    auto linhaGrupo = [&](Band& b, double top, const QString& titulo, const QString& cod, const QString& desc,
                          const QString& nome) {
        b.add(Element::label(titulo, QRectF(1, top + 1, 35, 4)).withFont(negrito).named(nome + QStringLiteral("Cap")));
        b.add(Element::expr(
                  [cod, desc](const DataSource& d, int row) -> Value {
                      return keyText(d.value(row, cod)) + QStringLiteral(" - ") + keyText(d.value(row, desc));
                  },
                  QRectF(37, top + 1, w - 38, 4))
                  .withFont(negrito)
                  .named(nome + QStringLiteral("Valor")));
    };
    int nivelInterno = -1;
    if (doisNiveis) {
        // Every inner group starts a page, and both grey headers print at its top.
        Group g1;
        g1.name = QStringLiteral("RLGroupNiv1");
        g1.fields = {config.codGroup1};
        r.groups << g1;
        Group g;
        g.name = QStringLiteral("RLGroup");
        g.fields = {config.codGroup1, config.codGroup};
        g.pageBreakBefore = true;
        r.groups << g;
        nivelInterno = 1;
        Band b(QStringLiteral("RLGroupHeader"), BandKind::GroupHeader, 12.5, 1);
        Element fundo1 = Element::box(QRectF(0, 0, w, 6), 0, cinza);
        Element fundo2 = Element::box(QRectF(0, 6.5, w, 6), 0, cinza);
        b.add(fundo1);
        b.add(fundo2);
        linhaGrupo(b, 0, config.titGroup1, config.codGroup1, config.descGroup1, QStringLiteral("RLLGPNivI"));
        linhaGrupo(b, 6.5, config.titGroup, config.codGroup, config.descGroup, QStringLiteral("RLLGroup"));
        r.addBand(b);
    } else if (agrupado) {
        Group g;
        g.name = QStringLiteral("RLGroup");
        g.fields = {config.codGroup};
        g.pageBreakBefore = true;
        r.groups << g;
        nivelInterno = 0;
        Band b(QStringLiteral("RLGroupHeader"), BandKind::GroupHeader, 6, 0);
        b.background = cinza;
        linhaGrupo(b, 0, config.titGroup, config.codGroup, config.descGroup, QStringLiteral("RLLGroup"));
        r.addBand(b);
    }

    Band titulos(QStringLiteral("RLBCHeader"), BandKind::ColumnHeader, 1, nivelInterno);
    titulos.repeatOnNewPage = true;
    r.addBand(titulos);
    Band det(QStringLiteral("RLBDetail"), BandKind::Detail, 1);
    det.borderBottom = config.separador;
    r.addBand(det);

    QList<TotalsBand> totais;
    Aggregate todos;
    todos.name = QStringLiteral("TotReg");
    todos.kind = AggregateKind::Count;
    r.aggregates << todos;
    if (nivelInterno >= 0) {
        Band soma(QStringLiteral("RLBSumGroup"), BandKind::GroupFooter, 6, nivelInterno);
        soma.add(Element::label(QStringLiteral("Total de Registros:"), QRectF(0, 0, 32, 4)).withFont(negrito));
        Aggregate cont;
        cont.name = QStringLiteral("contaGrupo");
        cont.kind = AggregateKind::Count;
        cont.resetGroup = nivelInterno;
        r.aggregates << cont;
        Element e = Element::sum(cont.name, QRectF(33, 0, 25, 4), QString(), Align::Left).withFont(negrito);
        e.visible = config.contarMatricula;
        soma.add(e.named(QStringLiteral("contaGrupo")));
        r.addBand(soma);
        totais << TotalsBand{QStringLiteral("RLBSumGroup"), nivelInterno};
    }
    Band resumo(QStringLiteral("RLSummary"), BandKind::Summary, 6);
    r.addBand(resumo);
    totais << TotalsBand{QStringLiteral("RLSummary"), -1};

    // A column is never narrower than its title, which would show cut ("Cód. Ca").
    Font fonteTitulo = ColumnPlacement{}.font;
    fonteTitulo.bold = true;
    QList<ColumnSpec> specs;
    for (const ColunaRptPer& c : colunas)
        specs << ColumnSpec{c.campo, c.titulo, std::max(pxToMm(c.largura), textWidthMm(c.titulo, fonteTitulo) + 1.0),
                            c.monetario, {}};
    addRunTimeColumns(r, QStringLiteral("RLBCHeader"), QStringLiteral("RLBDetail"), specs, totais);

    // The totals sit on lines of their own under the record counts.
    const double deslocar = 5;
    for (const QString& nome : {QStringLiteral("RLBSumGroup"), QStringLiteral("RLSummary")}) {
        if (Band* b = r.band(nome)) {
            for (Element& e : b->elements)
                if (e.kind == ElementKind::Aggregate && e.name.startsWith(QLatin1String("sum_")))
                    e.rect.translate(0, deslocar);
            b->height = std::max(b->height, 6.0);
            double fundo = 0;
            for (const Element& e : b->elements)
                fundo = std::max(fundo, e.rect.bottom());
            b->height = std::max(b->height, fundo + 1);
        }
    }
    Band* sumario = r.band(QStringLiteral("RLSummary"));
    sumario->add(Element::label(QStringLiteral("Total de Registros:"), QRectF(0, 0, 32, 4)).withFont(negrito));
    sumario->add(Element::sum(QStringLiteral("TotReg"), QRectF(33, 0, 25, 4), QString(), Align::Left)
                     .withFont(negrito)
                     .named(QStringLiteral("RLLTotReg")));

    Band filtros(QStringLiteral("RLBFIltros"), BandKind::Summary, 6);
    filtros.visible = !config.filtros.isEmpty();
    filtros.add(Element::label(QStringLiteral("FILTROS:"), QRectF(0, 1, 20, 4)).withFont(negrito));
    filtros.add(Element::memo(config.filtros.join(u'\n'), QRectF(21, 1, w - 21, 4)).withFont(Font::courier(8))
                    .named(QStringLiteral("RLMFiltros")));
    r.addBand(filtros);
    Band vinc(QStringLiteral("RLBVinculos"), BandKind::Summary, 6);
    vinc.add(Element::label(QStringLiteral("VÍNCULOS:"), QRectF(0, 1, 20, 4)).withFont(negrito));
    vinc.add(Element::memo(linhasVinculos.join(u'\n'), QRectF(21, 1, w - 21, 4)).withFont(Font::courier(8))
                 .named(QStringLiteral("RLMVinculos")));
    r.addBand(vinc);
    return r;
}

report::Document TRptPer::documento(const FuncaoGeral::DbCtx& c, const ConfigRptPer& config,
                                    const QList<ColunaRptPer>& colunas, const report::DataSource& linhas)
{
    const QStringList vinc = linhasVinculos(tiposVinculo(c, config.vinculos));
    return report::layout(definicao(data::entidadeRelatorio(c, true), config, colunas, vinc), linhas);
}

} // namespace data::reports
