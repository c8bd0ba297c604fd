#include "loans/reports/TRptMargensExportacao.h"

#include "platform/report/Layout.h"

#include <memory>

namespace loans::reports {

report::Report TRptMargensExportacao::definicao(const QString& entidade, bool numerado, const QDateTime& quando)
{
    using namespace report;
    Report r;
    r.title = kTitulo;
    r.page = PageSetup::letter(Orientation::Landscape).margins(10, 8, 10, 8);
    r.pageOfPagesText = QStringLiteral("Página %1 de %2");
    if (quando.isValid())
        r.printedAt = quando;
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    const QString kValor = QStringLiteral("###,##0.00");
    const QString kLiquida = QStringLiteral("###,###,###,##0.00");

    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 18);
    cab.add(Element::box(QRectF(0, 0, w, 16)));
    const std::pair<const char*, QString> linhas[] = {
        {"CLIENTE:", entidade}, {"SISTEMA:", QStringLiteral("FOLHA DE PAGAMENTO")}, {"RELATÓRIO:", QStringLiteral("MARGEM CONSIGNÁVEL")}};
    double y = 1;
    for (const auto& [titulo, valor] : linhas) {
        cab.add(Element::label(QString::fromUtf8(titulo), QRectF(2, y, 22, 4)).withFont(rot));
        cab.add(Element::label(valor, QRectF(25, y, w - 80, 4)).withFont(txt));
        y += 5;
    }
    Element data = Element::sys(SystemValue::DateTime, QRectF(w - 55, 1, 53, 4), Align::Right);
    data.text = QStringLiteral("Data/Hora: ");
    cab.add(data.withFont(txt));
    cab.add(Element::sys(SystemValue::PageOfPages, QRectF(w - 55, 6, 53, 4), Align::Right).withFont(txt));
    r.addBand(cab);

    Group orgao;
    orgao.name = QStringLiteral("orgao");
    orgao.fields = {QStringLiteral("ORGAO")};
    orgao.pageBreakBefore = true;
    r.groups.append(orgao);
    const auto soma = [&r](const char* nome, const char* campo, int grupo) {
        r.aggregates.append({QString::fromLatin1(nome), AggregateKind::Sum, QString::fromLatin1(campo), {}, {}, grupo});
    };
    for (int g : {0, -1}) {
        const char* s = g == 0 ? "O" : "G";
        r.aggregates.append({QStringLiteral("qtd") + s, AggregateKind::Count, {}, {}, {}, g});
        soma((QByteArray("bruto") + s).constData(), "BRUTO", g);
        soma((QByteArray("descto") + s).constData(), "DESCTO", g);
        soma((QByteArray("margem") + s).constData(), "MARGEM", g);
        soma((QByteArray("consig") + s).constData(), "CONSIGNACOES", g);
        soma((QByteArray("liquida") + s).constData(), "MARGEM_LIQUIDA", g);
    }

    // Columns: registration, name, CPF, then the five amounts right-aligned.
    const double xs[] = {1, 20, 90, 115, 143, 171, 199, w - 31};
    Band cabOrgao(QStringLiteral("cabOrgao"), BandKind::GroupHeader, 12, 0);
    cabOrgao.add(Element::label(QStringLiteral("Órgão"), QRectF(1, 1, 14, 4)).withFont(rot));
    cabOrgao.add(Element::column(numerado ? QStringLiteral("NUM_ORGAO") : QStringLiteral("ORGAO"), QRectF(16, 1, 14, 4)).withFont(rot));
    cabOrgao.add(Element::column(QStringLiteral("ONOME"), QRectF(31, 1, 150, 4)).withFont(rot));
    const char* titulos[] = {"Matríc.", "Nome", "CPF", "Bruto", "Descontos", "Margem", "Consignações", "Margem Líquida"};
    for (int i = 0; i < 8; ++i) {
        const double largura = i < 3 ? (i == 1 ? 68 : 24) : 30;
        cabOrgao.add(Element::label(QString::fromUtf8(titulos[i]), QRectF(xs[i], 6.5, largura, 4), i < 3 ? Align::Left : Align::Right)
                         .withFont(rot));
    }
    cabOrgao.add(Element::hline(0, 11, w));
    r.addBand(cabOrgao);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(xs[0], 0.3, 18, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(xs[1], 0.3, 68, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("CPF"), QRectF(xs[2], 0.3, 24, 4)).withFont(txt));
    const char* valores[] = {"BRUTO", "DESCTO", "MARGEM", "CONSIGNACOES", "MARGEM_LIQUIDA"};
    for (int i = 0; i < 5; ++i)
        det.add(Element::column(QString::fromLatin1(valores[i]), QRectF(xs[3 + i], 0.3, 30, 4), i == 4 ? kLiquida : kValor,
                                Align::Right)
                    .withFont(txt));
    r.addBand(det);

    const auto totais = [&](const QString& nome, BandKind kind, int grupo, const char* s) {
        Band b(nome, kind, 7, grupo);
        b.add(Element::hline(0, 0.5, w));
        b.add(Element::label(QStringLiteral("Total de Vínculos:"), QRectF(1, 1.5, 30, 4)).withFont(rot));
        b.add(Element::sum(QStringLiteral("qtd") + s, QRectF(32, 1.5, 20, 4), QStringLiteral("0"), Align::Left).withFont(rot));
        const char* nomes[] = {"bruto", "descto", "margem", "consig", "liquida"};
        for (int i = 0; i < 5; ++i)
            b.add(Element::sum(QString::fromLatin1(nomes[i]) + s, QRectF(xs[3 + i], 1.5, 30, 4), i == 4 ? kLiquida : kValor)
                      .withFont(rot));
        r.addBand(b);
    };
    totais(QStringLiteral("rodOrgao"), BandKind::GroupFooter, 0, "O");
    totais(QStringLiteral("total"), BandKind::Summary, -1, "G");

    Band rodape(QStringLiteral("rodape"), BandKind::PageFooter, 8);
    rodape.add(Element::hline(0, 0.5, w));
    rodape.add(Element::label(entidade, QRectF(0, 2, w, 4), Align::Center).withFont(Font::arial(7, true)));
    r.addBand(rodape);
    return r;
}

report::Document TRptMargensExportacao::documento(const QString& entidade, bool numerado,
                                                  const std::vector<MargemBanPara>& margens, const QDateTime& quando,
                                                  report::PageStorage armazenamento)
{
    using report::Value;
    auto pos = std::make_shared<std::size_t>(0);
    const report::DataSource d = report::DataSource::cursor(
        {QStringLiteral("ORGAO"), QStringLiteral("NUM_ORGAO"), QStringLiteral("ONOME"), QStringLiteral("MATRICULA"),
         QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("BRUTO"), QStringLiteral("DESCTO"),
         QStringLiteral("MARGEM"), QStringLiteral("CONSIGNACOES"), QStringLiteral("MARGEM_LIQUIDA")},
        [&margens, pos](std::vector<Value>& row) {
            if (*pos >= margens.size())
                return false;
            const MargemBanPara& m = margens[(*pos)++];
            row = {Value(m.orgao), Value(m.numOrgao), Value(m.orgaoNome), Value(m.matricula), Value(m.nome), Value(m.cpf),
                   Value(m.bruto), Value(m.descto), Value(m.margem), Value(m.consignacoes), Value(m.margemLiquida())};
            return true;
        },
        int(margens.size()));
    return report::layout(definicao(entidade, numerado, quando), d, nullptr, armazenamento);
}

} // namespace loans::reports
