#include "loans/reports/TFrmRptMargemFuncionario.h"

#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"

namespace loans::reports {

report::Report TFrmRptMargemFuncionario::definicao(const report::EntityInfo& entidade, const QString& mes,
                                                   const QString& ano, const QDateTime& quando)
{
    using namespace report;
    Report r;
    r.title = kTitulo;
    r.page = PageSetup::letter(Orientation::Portrait).margins(12, 8, 12, 8);
    if (quando.isValid())
        r.printedAt = quando;
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    const Font mono = Font::courier(8);

    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 20);
    cab.add(Element::box(QRectF(0, 0, w, 18)));
    if (!entidade.logo.isEmpty())
        cab.add(Element::image(QRectF(1, 1, 16, 16), entidade.logo));
    const std::pair<const char*, QString> linhas[] = {{"CLIENTE:", entidade.name},
                                                      {"RELATÓRIO:", QStringLiteral("CONSIGNAÇÃO")},
                                                      {"SISTEMA:", QStringLiteral("FOLHA DE PAGAMENTO")}};
    double y = 2;
    for (const auto& [titulo, valor] : linhas) {
        cab.add(Element::label(QString::fromUtf8(titulo), QRectF(19, y, 20, 4)).withFont(rot));
        cab.add(Element::label(valor, QRectF(40, y, w - 90, 4)).withFont(txt));
        y += 5;
    }
    Element data = Element::sys(SystemValue::Date, QRectF(w - 45, 2, 43, 4), Align::Right);
    data.text = QStringLiteral("Data: ");
    cab.add(data.withFont(txt));
    r.addBand(cab);

    Group g;
    g.name = QStringLiteral("matricula");
    g.fields = {QStringLiteral("GRUPO")};
    g.pageBreakAfter = true;
    r.groups.append(g);

    Band tg(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, 44, 0);
    tg.add(Element::label(QStringLiteral("REF.: ") + FuncaoGeral::Comp_Extenso(ano + mes), QRectF(0, 1, w, 4.5))
               .withFont(Font::arial(9, true)));
    const std::pair<const char*, RowFunction> campos[] = {
        {"CPF.......:", [](const DataSource& d, int row) {
             const QString c = keyText(d.value(row, QStringLiteral("CPF"))).rightJustified(11, u'0');
             return Value(c.left(3) + QLatin1Char('.') + c.mid(3, 3) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') + c.mid(9, 2));
         }},
        {"MATRÍCULA.:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("MATRICULA")); }},
        {"NOME......:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("NOME")); }},
        {"ADMISSÃO..:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("DAT_ADMISS")); }},
        {"ÓRGÃO.....:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("ONOME")); }},
        {"FUNÇÃO....:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("CNOME")); }},
        {"VÍNCULO...:", [](const DataSource& d, int row) { return d.value(row, QStringLiteral("VNOME")); }}};
    y = 7;
    for (const auto& [titulo, fn] : campos) {
        tg.add(Element::label(QString::fromUtf8(titulo), QRectF(0, y, 24, 4)).withFont(mono));
        tg.add(Element::expr(fn, QRectF(25, y, w - 25, 4)).withFont(txt));
        y += 4.5;
    }
    const double xs[] = {0, 14, 100, 130, 160};
    tg.add(Element::hline(0, 38.5, w));
    const char* titulos[] = {"CÓD.", "EVENTOS", "PROVENTOS", "DESCONTOS", "REFERÊNCIAS"};
    for (int i = 0; i < 5; ++i)
        tg.add(Element::label(QString::fromUtf8(titulos[i]), QRectF(xs[i], 39.3, i == 1 ? 80 : 28,
                                                                     4), i == 2 || i == 3 ? Align::Right : Align::Left)
                   .withFont(rot));
    tg.add(Element::hline(0, 43.5, w));
    r.addBand(tg);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.4);
    det.add(Element::column(QStringLiteral("CDPROV"), QRectF(xs[0], 0.2, 13, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("NPROV"), QRectF(xs[1], 0.2, 84, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("VAL_PRO"), QRectF(xs[2], 0.2, 28, 4), {}, Align::Right).withFont(txt));
    det.add(Element::column(QStringLiteral("VAL_DSP"), QRectF(xs[3], 0.2, 28, 4), {}, Align::Right).withFont(txt));
    det.add(Element::column(QStringLiteral("REFERENCIA"), QRectF(xs[4], 0.2, w - xs[4], 4)).withFont(txt));
    r.addBand(det);

    // The first summary: totals, margins, the declaration, the signatures and the bank's part.
    Band s1(QStringLiteral("resumo"), BandKind::GroupFooter, 120, 0);
    s1.add(Element::hline(0, 0.5, w));
    s1.add(Element::label(QStringLiteral("TOTAIS"), QRectF(xs[1], 1.5, 40, 4)).withFont(rot));
    s1.add(Element::column(QStringLiteral("TOTAL_PRO"), QRectF(xs[2], 1.5, 28, 4), {}, Align::Right).withFont(rot));
    s1.add(Element::column(QStringLiteral("TOTAL_DSP"), QRectF(xs[3], 1.5, 28, 4), {}, Align::Right).withFont(rot));
    const std::pair<QString, QString> valores[] = {{QStringLiteral("BASE DE CÁLCULO:"), QStringLiteral("BASE")},
                                                   {QStringLiteral("CONSIGNAÇÕES:"), QStringLiteral("CONSIG")},
                                                   {QString(), QStringLiteral("BRUTA")},
                                                   {QStringLiteral("MARGEM DISPONÍVEL"), QStringLiteral("DISPONIVEL")}};
    y = 8;
    for (const auto& [titulo, campo] : valores) {
        if (titulo.isEmpty())
            s1.add(Element::column(QStringLiteral("LEGENDA_BRUTA"), QRectF(xs[1], y, 60, 4)).withFont(rot));
        else
            s1.add(Element::label(titulo, QRectF(xs[1], y, 60, 4)).withFont(rot));
        s1.add(Element::column(campo, QRectF(xs[3], y, 28, 4), {}, Align::Right).withFont(rot));
        y += 5;
    }
    Element frase = Element::memo({}, QRectF(0, 28, w, 12), QStringLiteral("FRASE"));
    s1.add(frase.withFont(Font::arial(9)));
    s1.add(Element::hline(w / 2 - 45, 48, 90));
    // The texts keep their carriage returns; printed as line breaks.
    const auto quebras = [](const char* campo) {
        return [c = QString::fromLatin1(campo)](const DataSource& d, int row) {
            return Value(keyText(d.value(row, c)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        };
    };
    Element sig = Element::expr(quebras("SIGNATARIO"), QRectF(w / 2 - 45, 49, 90, 9));
    sig.wordWrap = true;
    sig.align = Align::Center;
    s1.add(sig.withFont(txt));
    s1.add(Element::hline(w / 2 - 45, 66, 90));
    s1.add(Element::column(QStringLiteral("NOME"), QRectF(w / 2 - 45, 67, 90, 4), {}, Align::Center).withFont(txt));
    s1.add(Element::box(QRectF(0, 74, w, 36)));
    Element secao = Element::expr(quebras("SECAO_BANCO"), QRectF(2, 75, w - 4, 34));
    secao.wordWrap = true;
    s1.add(secao.withFont(Font::arial(9)));
    s1.add(Element::hline(5, 114, 70));
    s1.add(Element::label(QStringLiteral("GERENTE DO BANCO"), QRectF(5, 115, 70, 4), Align::Center).withFont(rot));
    s1.add(Element::hline(w - 75, 114, 70));
    s1.add(Element::label(QStringLiteral("TÉCNICO DO BANCO"), QRectF(w - 75, 115, 70, 4), Align::Center).withFont(rot));
    r.addBand(s1);

    // The second summary: the lender's answer.
    Band s2(QStringLiteral("concordancia"), BandKind::GroupFooter, 40, 0);
    s2.add(Element::label(QStringLiteral("( )SIM"), QRectF(5, 2, 30, 4)).withFont(rot));
    s2.add(Element::label(QStringLiteral("( )NÃO"), QRectF(40, 2, 30, 4)).withFont(rot));
    Element conc = Element::memo({}, QRectF(0, 8, w, 9), QStringLiteral("CONCORDANCIA"));
    s2.add(conc.withFont(Font::arial(9)));
    s2.add(Element::hline(5, 30, 70));
    s2.add(Element::label(QStringLiteral("TÉCNICO DO BANCO"), QRectF(5, 31, 70, 4), Align::Center).withFont(rot));
    s2.add(Element::hline(w - 75, 30, 70));
    s2.add(Element::label(QStringLiteral("GERENTE DO BANCO"), QRectF(w - 75, 31, 70, 4), Align::Center).withFont(rot));
    r.addBand(s2);
    return r;
}

std::optional<report::Document> TFrmRptMargemFuncionario::documento(const FuncaoGeral::DbCtx& c,
                                                                   const SelecaoMargemConsig& s, const QString& banco,
                                                                   const QDateTime& quando,
                                                                   report::PageStorage armazenamento)
{
    DeclaracaoMargemLeitura l = lerDeclaracaoMargem(c, s, banco);
    if (l.vazia)
        return std::nullopt;
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    return report::layout(definicao(entidade, s.filtro.mes, s.filtro.ano, quando), l.dados, nullptr, armazenamento);
}

} // namespace loans::reports
