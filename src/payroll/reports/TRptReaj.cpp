#include "payroll/reports/TRptReaj.h"

#include "data/reports/EntidadeRelatorio.h"

namespace payroll::reports {

namespace {

const QString kMascaraValor = QStringLiteral("###,##0.00");
const QString kMascaraReais = QStringLiteral("###,###,##0.00");

QString ouTodos(const QString& texto, bool feminino)
{
    return texto.trimmed().isEmpty() ? (feminino ? QStringLiteral("Todas") : QStringLiteral("Todos")) : texto.trimmed();
}

} // namespace

report::DataSource TRptReaj::linhas(const SelecaoReajuste& selecao)
{
    report::DataSource rows({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("SALARIO"),
                             QStringLiteral("SAL_REAJUSTE"), QStringLiteral("REAJUSTE")});
    for (const LinhaReajuste& l : selecao.linhas)
        rows.appendRow(std::vector<report::Value>{report::Value(l.linha.matricula), report::Value(l.nome),
                                                  report::Value(l.linha.baseCalculo), report::Value(l.novaBase),
                                                  report::Value(l.novaBase - l.linha.baseCalculo)});
    return rows;
}

report::Report TRptReaj::definicao(const report::EntityInfo& entidade, const Cabecalho& cab)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("Relatório de Reajuste salarial");
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("FOLHA DE PAGAMENTO - SINTÉTICA");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font negrito = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    // The filters, two per line.
    const QString percentual = cab.tipo == TipoReajuste::Percentual ? QStringLiteral("Percentual") : QStringLiteral("Valor");
    const QString valor = cab.tipo == TipoReajuste::Percentual
                              ? formatNumber(cab.valor, QStringLiteral("##0.00")) + QStringLiteral(" %")
                              : QStringLiteral("R$ ") + formatNumber(cab.valor, kMascaraReais);
    const std::pair<QString, QString> filtros[] = {
        {QStringLiteral("ÓRGÃO:"), ouTodos(cab.orgao, false)},
        {QStringLiteral("LOTAÇÃO:"), ouTodos(cab.lotacao, true)},
        {QStringLiteral("DEPTO:"), ouTodos(cab.depto, true)},
        {QStringLiteral("SETOR:"), ouTodos(cab.setor, false)},
        {QStringLiteral("FONTE:"), ouTodos(cab.fonte, true)},
        {QStringLiteral("CARGO:"), ouTodos(cab.cargo, false)},
        {QStringLiteral("SALÁRIO:"), QStringLiteral("R$ ") + formatNumber(cab.salarioIni, kMascaraReais)},
        {QStringLiteral("TIPO DE REAJUSTE:"), percentual},
        {QStringLiteral("VALOR REAJUSTE:"), valor},
        {QStringLiteral("TIPO DE SALÁRIO:"), cab.tipoSalario.trimmed()},
    };
    Band titulo(QStringLiteral("title"), BandKind::Title, 4.6 * 5 + 2);
    const double meia = w / 2;
    for (int i = 0; i < 10; ++i) {
        const double x = (i % 2) * meia, y = 1 + (i / 2) * 4.6;
        titulo.add(Element::label(filtros[i].first, QRectF(x + 1, y, 34, 4)).withFont(negrito));
        titulo.add(Element::label(filtros[i].second, QRectF(x + 36, y, meia - 37, 4))
                       .withFont(corpo)
                       .named(QStringLiteral("filtro%1").arg(i)));
    }
    r.addBand(titulo);

    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, largura;
        bool direita;
    };
    const double n = w - 26 - 3 * 32;
    const Col cols[] = {
        {"Matrícula", "MATRICULA", 1, 24, false},
        {"Nome", "NOME", 26, n - 2, false},
        {"Salário", "SALARIO", 26 + n, 30, true},
        {"Sal. Reajuste", "SAL_REAJUSTE", 26 + n + 32, 30, true},
        {"Reajuste", "REAJUSTE", 26 + n + 64, 30, true},
    };
    Band cabecalho(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cabecalho.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    for (const Col& c : cols) {
        const Align a = c.direita ? Align::Right : Align::Left;
        cabecalho.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x, 1.5, c.largura, 4), a).withFont(negrito));
        det.add(Element::column(QString::fromLatin1(c.campo), QRectF(c.x, 0.3, c.largura, 4),
                                c.direita ? kMascaraValor : QString(), a)
                    .withFont(corpo));
    }
    r.addBand(cabecalho);
    r.addBand(det);

    Band resumo(QStringLiteral("summary"), BandKind::Summary, 12);
    resumo.add(Element::hline(0, 0.5, w));
    Aggregate conta;
    conta.name = QStringLiteral("T_VINCULOS");
    conta.kind = AggregateKind::Count;
    r.aggregates.append(conta);
    resumo.add(Element::label(QStringLiteral("Total de Vínculos:"), QRectF(1, 1.5, 30, 4)).withFont(negrito));
    resumo.add(Element::sum(QStringLiteral("T_VINCULOS"), QRectF(31, 1.5, 20, 4), QStringLiteral("0"), Align::Left)
                   .withFont(negrito));
    resumo.add(Element::label(QStringLiteral("Total"), QRectF(1, 6.5, 30, 4)).withFont(negrito));
    for (int i = 2; i < 5; ++i) {
        const QString campo = QString::fromLatin1(cols[i].campo);
        Aggregate soma;
        soma.name = QStringLiteral("T_") + campo;
        soma.field = campo;
        r.aggregates.append(soma);
        resumo.add(Element::sum(soma.name, QRectF(cols[i].x, 6.5, cols[i].largura, 4), kMascaraValor, Align::Right)
                       .withFont(negrito));
    }
    r.addBand(resumo);
    return r;
}

report::Document TRptReaj::documento(const FuncaoGeral::DbCtx& c, const Cabecalho& cabecalho,
                                     const SelecaoReajuste& selecao)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), cabecalho), linhas(selecao));
}

} // namespace payroll::reports
