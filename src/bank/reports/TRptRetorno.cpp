/*
 * Compares, person by person, the amounts of a bank file with those of the payroll and prints only
 * the rows where they differ. The caller fills a source shaped by cdsArquivo; documento passes it
 * through visiveis, which filters and sorts it, and lays the result out with definicao. The groups
 * and totals rely on that step, as they see nothing but the rows it returns.
 */
#include "bank/reports/TRptRetorno.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"

#include <algorithm>
#include <vector>

namespace bank::reports {

namespace {
namespace rptretorno_impl {

const QString kMascara = QStringLiteral("###,###,##0.00");

QRectF px(double x, double y, double w, double h) { return report::pxRect(x, y, w, h); }

} // namespace rptretorno_impl
} // namespace

// An empty source with the columns that visiveis looks up by name. VALOR prints as the file's
// amount and VALOR2 as the payroll's.
report::DataSource TRptRetorno::cdsArquivo()
{
    return report::DataSource(
        {QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("VALOR"), QStringLiteral("VALOR2")});
}

// Returns a new source and leaves cds as it was. Of the rows 100.00/100.00 and 50.00/40.00 only
// the second remains, so the general totals read 50.00 and 40.00 and not the sums of the whole
// file.
report::DataSource TRptRetorno::visiveis(const report::DataSource& cds)
{
    const int nome = cds.columnIndex(QStringLiteral("NOME")), cpf = cds.columnIndex(QStringLiteral("CPF")),
              valor = cds.columnIndex(QStringLiteral("VALOR")), valor2 = cds.columnIndex(QStringLiteral("VALOR2"));
    // Row numbers are sorted instead of rows, so each kept row is copied once, at the end.
    std::vector<int> linhas;
    for (int row = 0; row < cds.rowCount(); ++row)
        if (!(cds.value(row, valor) == cds.value(row, valor2)))
            linhas.push_back(row);
    // By the person's name in alphabetical order (as the employees' listings), CPF and amount.
    std::stable_sort(linhas.begin(), linhas.end(), [&](int a, int b) {
        const report::Value &na = cds.value(a, nome), &nb = cds.value(b, nome);
        const auto* ta = std::get_if<QString>(&na);
        const auto* tb = std::get_if<QString>(&nb);
        // Two texts are compared by compararNomeComoBanco; if either name is not text,
        // compareValues decides. A result other than zero settles the order, and zero goes on to
        // the next key.
        if (const int c = ta && tb ? data::compararNomeComoBanco(*ta, *tb) : report::compareValues(na, nb))
            return c < 0;
        // The CPF comes before the amount so that the rows of two people with the same name do not
        // interleave, which would break up their CPF groups.
        for (const int coluna : {cpf, valor})
            if (const int c = report::compareValues(cds.value(a, coluna), cds.value(b, coluna)))
                return c < 0;
        // Equal rows must compare as not less, as the sort requires; being stable, it keeps them
        // in the order of cds.
        return false;
    });
    report::DataSource d(cds.columns());
    for (const int row : linhas) {
        // Rows are copied whole, in the column order of cds, so further columns pass through
        // unchanged.
        std::vector<report::Value> valores;
        for (int coluna = 0; coluna < cds.columns().size(); ++coluna)
            valores.push_back(cds.value(row, coluna));
        d.appendRow(std::move(valores));
    }
    return d;
}

report::Report TRptRetorno::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    using namespace rptretorno_impl;
    Report r;
    r.page = PageSetup::letter();
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO COMPARATIVO ENTRE ARQUIVO DE CONSIGNAÇÕES DO BB E FOLHA DE PAGAMENTO");
    addPageFrame(r, entidade, fo);
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);

    Group g;
    g.name = QStringLiteral("cpf");
    g.fields = {QStringLiteral("CPF")};
    r.groups.append(g);

    Band cab(QStringLiteral("pessoa"), BandKind::GroupHeader, pxToMm(36), 0);
    cab.add(Element::label(QStringLiteral("Nome:"), px(0, 2, 40, 14)).withFont(rot));
    cab.add(Element::column(QStringLiteral("NOME"), px(42, 2, 380, 14)).withFont(txt));
    cab.add(Element::label(QStringLiteral("CPF:"), px(430, 2, 30, 14)).withFont(rot));
    cab.add(Element::column(QStringLiteral("CPF"), px(462, 2, 100, 14)).withFont(txt));
    cab.add(Element::label(QStringLiteral("Valor Arquivo"), px(300, 19, 110, 14), Align::Right).withFont(rot));
    cab.add(Element::label(QStringLiteral("Valor Folha"), px(420, 19, 110, 14), Align::Right).withFont(rot));
    r.addBand(cab);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, pxToMm(16));
    det.add(Element::column(QStringLiteral("VALOR"), px(300, 1, 110, 14), kMascara, Align::Right).withFont(txt));
    det.add(Element::column(QStringLiteral("VALOR2"), px(420, 1, 110, 14), kMascara, Align::Right).withFont(txt));
    r.addBand(det);

    // Each amount is summed twice: per person, restarting with group 0 (the CPF), and over the
    // report, with -1. The names must match those given to totais below.
    for (const auto& [nome, campo, grupo] : {std::tuple{"ARQ_PESSOA", "VALOR", 0}, std::tuple{"FOLHA_PESSOA", "VALOR2", 0},
                                              std::tuple{"ARQ_GERAL", "VALOR", -1}, std::tuple{"FOLHA_GERAL", "VALOR2", -1}}) {
        Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = grupo;
        r.aggregates.append(a);
    }
    const auto totais = [&](Band& b, const QString& rotulo, const QString& arquivo, const QString& folha) {
        // The rule runs from 300 to 530, from the left edge of the first amount to the right edge
        // of the second (420 + 110).
        b.add(Element::hline(pxToMm(300), pxToMm(1), pxToMm(230)));
        b.add(Element::label(rotulo, px(150, 4, 140, 14), Align::Right).withFont(rot));
        b.add(Element::sum(arquivo, px(300, 4, 110, 14), kMascara).withFont(rot).named(arquivo));
        b.add(Element::sum(folha, px(420, 4, 110, 14), kMascara).withFont(rot).named(folha));
    };
    Band gf(QStringLiteral("totalPessoa"), BandKind::GroupFooter, pxToMm(22), 0);
    totais(gf, QStringLiteral("Totais"), QStringLiteral("ARQ_PESSOA"), QStringLiteral("FOLHA_PESSOA"));
    r.addBand(gf);
    Band tg(QStringLiteral("totalGeral"), BandKind::Summary, pxToMm(22));
    totais(tg, QStringLiteral("Totais Gerais"), QStringLiteral("ARQ_GERAL"), QStringLiteral("FOLHA_GERAL"));
    r.addBand(tg);
    return r;
}

report::Document TRptRetorno::documento(const FuncaoGeral::DbCtx& c, const report::DataSource& cds,
                                        report::PageStorage armazenamento)
{
    const report::Report r = definicao(data::entidadeRelatorio(c, false));
    // Filtering and sorting come before the layout because the CPF groups follow changes between
    // consecutive rows.
    return report::layout(r, visiveis(cds), nullptr, armazenamento);
}

} // namespace bank::reports
