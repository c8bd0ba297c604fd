/*
 * Lays out the printed dismissal term as a report definition and supplies the rows it lists.
 * linhas() turns the calculated items into a data source, and definicao() builds the bands whose
 * detail columns read that source by field name, so the names in the two must stay equal. The
 * title and summary bands are drawn at absolute positions with a running y, and their heights are
 * set from that y once the boxes are placed. The totals, the net and the bases arrive already
 * calculated in ItensTermo; here they are only formatted.
 */
#include "leave/reports/TRptTermoRescisao.h"

namespace leave::reports {

namespace termo_rescisao_rpt {

using namespace report;

const QString kMascaraValor = QStringLiteral("###,##0.00");
// The section strip is drawn 0.5 narrower than this, which leaves a small gap between it and the
// boxes that start at this x.
const double kEsquerda = 8;      // the column of the vertical captions
const double kAltura = 9;        // a box's height

// An invalid date gives an empty text, so its box is printed with the caption alone.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A numbered box: its caption small at the top, its content below.
void caixa(Band& b, double x, double y, double w, const QString& legenda, const QString& conteudo,
           const QString& nome = {})
{
    // Inside the 9 of height the caption takes 0.4 to 3.4 and the content 4 to 8.5, so the two do
    // not overlap. Changing kAltura means checking these offsets too, since they do not derive
    // from it.
    b.add(Element::box(QRectF(x, y, w, kAltura), 0.2));
    b.add(Element::label(legenda, QRectF(x + 0.8, y + 0.4, w - 1.6, 3)).withFont(Font::arial(5.5)));
    Element v = Element::label(conteudo, QRectF(x + 0.8, y + 4, w - 1.6, 4.5)).withFont(Font::arial(8));
    v.cutToWidth = true; // longer than its box: cut at a word inside it, never over the next box
    // A name is set just for the boxes that pass one, here the remuneration; the others stay
    // unnamed.
    if (!nome.isEmpty())
        v.named(nome);
    b.add(v);
}

// The vertical caption of a section, in its pieces, beside the boxes from y to y + h.
void secao(Band& b, double y, double h, const QStringList& partes)
{
    b.add(Element::box(QRectF(0, y, kEsquerda - 0.5, h), 0.2, QColor(230, 230, 230)));
    const double passo = 2.6;
    // Centres the pieces as a group in the strip: each takes a column 2.6 wide and, turned by 90
    // degrees, reads along the height h. One piece would start at (7.5 - 2.6) / 2 = 2.45.
    const double x0 = (kEsquerda - 0.5 - passo * partes.size()) / 2;
    for (int i = 0; i < partes.size(); ++i)
        b.add(Element::label(partes.at(i), QRectF(x0 + i * passo, y, passo, h), Align::Center)
                  .withFont(Font::arial(6, true))
                  .rotated(90));
}

} // namespace termo_rescisao_rpt

using namespace termo_rescisao_rpt;

report::DataSource TRptTermoRescisao::linhas(const ItensTermo& itens)
{
    // The order of these names is the order of the values in appendRow below, and the detail band
    // of definicao() refers to them literally. A renamed field has to be changed in both places.
    report::DataSource d(QStringList{QStringLiteral("CD_PROVENTO"), QStringLiteral("NOME"), QStringLiteral("REF"),
                                     QStringLiteral("VL_TOTAL_PRO"), QStringLiteral("VL_TOTAL_DSP")});
    for (const ItemTermo& i : itens.itens) {
        const calculation::PayRow& l = i.linha.linha;
        // A credit or debit that is absent goes in as an empty value and not as zero, so an event
        // with a credit alone does not claim a debit of 0,00.
        d.appendRow({QString::number(l.cdProvento), i.linha.nome, i.referencia,
                     l.vlTotalPro ? report::Value(*l.vlTotalPro) : report::Value(),
                     l.vlTotalDsp ? report::Value(*l.vlTotalDsp) : report::Value()});
    }
    return d;
}

report::Report TRptTermoRescisao::definicao(const CabecalhoTermo& h, const ItensTermo& itens)
{
    Report r;
    r.title = QStringLiteral("TERMO DE RESCISÃO DE CONTRATO");
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    // Read after the page and its margins are set. The last box of a row and the last column are
    // measured from w, so a change of margins is absorbed there while the fixed positions to their
    // left stay.
    const double w = r.width();
    const double x = kEsquerda;
    const double cw = w - x;   // the boxes' width

    // The height is 0 until the boxes are placed; it is set from y just before the band is added.
    Band t(QStringLiteral("titulo"), BandKind::Title, 0);
    t.add(Element::label(QStringLiteral("TERMO DE RESCISÃO DE CONTRATO"), QRectF(0, 0, w, 7), Align::Center)
              .withFont(Font::arial(12, true)));
    t.add(Element::label(QStringLiteral("Matrícula:"), QRectF(0, 8, 16, 4)).withFont(Font::arial(8, true)));
    t.add(Element::label(h.matricula, QRectF(16, 8, 20, 4)).withFont(Font::arial(8)).named(QStringLiteral("matricula")));
    t.add(Element::label(QStringLiteral("Órgão:"), QRectF(38, 8, 11, 4)).withFont(Font::arial(8, true)));
    // Cuts the text at its own width, for fields with a neighbour on the same line: the value of
    // "Órgão" runs from 49 to 117 and the caption "Setor:" starts at 118.
    auto cortado = [](Element e) {
        e.cutToWidth = true;
        return e;
    };
    t.add(cortado(Element::label(h.orgao, QRectF(49, 8, 68, 4)).withFont(Font::arial(8))));
    t.add(Element::label(QStringLiteral("Setor:"), QRectF(118, 8, 10, 4)).withFont(Font::arial(8, true)));
    t.add(cortado(Element::label(h.setor, QRectF(128, 8, w - 128, 4)).withFont(Font::arial(8))));

    // Employer.
    double y = 13;
    // The strip is drawn before y advances and its height counts the rows of boxes that follow,
    // here three, or 27. Adding or removing a row means changing this factor as well.
    secao(t, y, 3 * kAltura, {QStringLiteral("Identificação"), QStringLiteral("do"), QStringLiteral("Empregador")});
    caixa(t, x, y, 55, QStringLiteral("01 - CNPJ/CEI"), formatEditMask(h.cnpj, QStringLiteral("00.000.000/0000-00;0")));
    // The last box of a row takes what is left of cw, so the rows end at the same right edge
    // whatever the widths before it.
    caixa(t, x + 55, y, cw - 55, QStringLiteral("02 - Razão social/Nome"), h.razaoSocial);
    y += kAltura;
    caixa(t, x, y, 110, QStringLiteral("03 - Endereço(Logradouro,nº,andar,apartamento)"), h.endereco);
    caixa(t, x + 110, y, cw - 110, QStringLiteral("04 - Bairro"), h.bairro);
    y += kAltura;
    caixa(t, x, y, 55, QStringLiteral("05 - Município"), h.municipio);
    caixa(t, x + 55, y, 12, QStringLiteral("06 - UF"), h.uf);
    caixa(t, x + 67, y, 28, QStringLiteral("07 - CEP"), formatEditMask(h.cep, QStringLiteral("00.000-000;0")));
    caixa(t, x + 95, y, 25, QStringLiteral("08 - CNAE"), h.cnae);
    // Box 09 has no source in the header data and is printed with its caption only, as is box 27
    // below.
    caixa(t, x + 120, y, cw - 120, QStringLiteral("09 - CNPJ/CEI Tomador/Obra"), QString());
    // The extra 1.5 separates the sections. The employer's rows start at 13, so the worker's start
    // at 13 + 27 + 1.5 = 41.5 and the contract's at 79.
    y += kAltura + 1.5;

    // Worker.
    secao(t, y, 4 * kAltura, {QStringLiteral("Identificação"), QStringLiteral("do"), QStringLiteral("Trabalhador")});
    caixa(t, x, y, 55, QStringLiteral("10 - PIS/PASEP"), formatPis(h.pis));
    caixa(t, x + 55, y, cw - 55, QStringLiteral("11 - Nome"), h.nome);
    y += kAltura;
    caixa(t, x, y, 110, QStringLiteral("12 - Endereço(Logradouro,nº,andar,apartamento)"), h.enderecoTrab);
    caixa(t, x + 110, y, cw - 110, QStringLiteral("13 - Bairro"), h.bairroTrab);
    y += kAltura;
    caixa(t, x, y, 55, QStringLiteral("14 - Município"), h.municipioTrab);
    caixa(t, x + 55, y, 12, QStringLiteral("15 - UF"), h.ufTrab);
    caixa(t, x + 67, y, 28, QStringLiteral("16 - CEP"), formatEditMask(h.cepTrab, QStringLiteral("00.000-000;0")));
    caixa(t, x + 95, y, 45, QStringLiteral("17 - Carteira de trabalho(Nº Série,UF)"), h.ctps);
    caixa(t, x + 140, y, cw - 140, QStringLiteral("18 - CPF"), formatEditMask(h.cpf, QStringLiteral("000.000.000-00;0")));
    y += kAltura;
    caixa(t, x, y, 40, QStringLiteral("19 - Data de nascimento"), data(h.nascimento));
    caixa(t, x + 40, y, cw - 40, QStringLiteral("20 - Nome da mãe"), h.mae);
    y += kAltura + 1.5;

    // Contract.
    const sys::Currency remuneracao = itens.baseSalario.value_or(h.remuneracaoAnterior);
    secao(t, y, 2 * kAltura, {QStringLiteral("Dados"), QStringLiteral("do"), QStringLiteral("Contrato")});
    caixa(t, x, y, 62, QStringLiteral("21 - Remuneração do mês anterior ao Afastamento"),
          formatNumber(remuneracao, itens.baseSalario ? QStringLiteral("###,###,##0.00")
                                                       : QStringLiteral("###,###,###,##0.00")),
          QStringLiteral("remuneracao"));
    caixa(t, x + 62, y, 38, QStringLiteral("22 - Data de admissão"), data(h.admissao));
    caixa(t, x + 100, y, 38, QStringLiteral("23 - Data do aviso Prévio"), data(h.aviso));
    caixa(t, x + 138, y, cw - 138, QStringLiteral("24 - Data do afastamento"), data(h.afastamento));
    y += kAltura;
    caixa(t, x, y, 70, QStringLiteral("25 - Causas do afastamento"), h.causa);
    caixa(t, x + 70, y, 30, QStringLiteral("26 - Cod. afastamento"), h.codDeslig);
    caixa(t, x + 100, y, 38, QStringLiteral("27 - Pensão alimentícia (%)"), QString());
    caixa(t, x + 138, y, cw - 138, QStringLiteral("28 - Categoria do trabalhador"), h.categoria);
    y += kAltura + 2;
    // With the present rows y ends at 99: the contract section starts at 79, has two rows of 9 and
    // leaves 2 below it.
    t.height = y;
    r.addBand(t);

    // The list's columns.
    struct Coluna
    {
        const char* titulo;
        double x, w;
        Align align;
    };
    // Each x is the previous x plus its width (14, 110, 134, 162), to be kept when a width
    // changes; the last column takes the rest of the page. The detail cells use these entries by
    // index, so the order matters too.
    const Coluna cols[] = {{"Cód.", 0, 14, Align::Left},
                           {"Evento", 14, 96, Align::Left},
                           {"Ref.", 110, 24, Align::Left},
                           {"Proventos", 134, 28, Align::Right},
                           {"Descontos", 162, w - 162, Align::Right}};
    // The height 11 is the grey heading of 5 plus the title row of 6.
    Band ch(QStringLiteral("cabecalhoEventos"), BandKind::ColumnHeader, 11);
    ch.add(Element::box(QRectF(0, 0, w, 5), 0.2, QColor(230, 230, 230)));
    ch.add(Element::label(QStringLiteral("Identificação das verbas rescisórias"), QRectF(0, 0.5, w, 4), Align::Center)
               .withFont(Font::arial(8, true)));
    ch.add(Element::box(QRectF(0, 5, w, 6), 0.2));
    // The titles are plain char literals with accents, hence fromUtf8. The text is inset by 1 on
    // both sides, as are the cells of the detail.
    for (const Coluna& c : cols)
        ch.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x + 1, 6, c.w - 2, 4), c.align)
                   .withFont(Font::arial(8, true)));
    r.addBand(ch);

    Band det(QStringLiteral("eventos"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(cols[0].x + 1, 0.3, cols[0].w - 2, 4)));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(cols[1].x + 1, 0.3, cols[1].w - 2, 4)));
    det.add(Element::column(QStringLiteral("REF"), QRectF(cols[2].x + 1, 0.3, cols[2].w - 2, 4)));
    det.add(Element::column(QStringLiteral("VL_TOTAL_PRO"), QRectF(cols[3].x + 1, 0.3, cols[3].w - 2, 4),
                            kMascaraValor, Align::Right));
    det.add(Element::column(QStringLiteral("VL_TOTAL_DSP"), QRectF(cols[4].x + 1, 0.3, cols[4].w - 2, 4),
                            kMascaraValor, Align::Right));
    // The lines are as high as the band (4.6), so those of consecutive rows join into continuous
    // rules. The line at w closes the last column, which the loop leaves open on its right.
    for (const Coluna& c : cols)
        det.add(Element::vline(c.x, 0, 4.6));
    det.add(Element::vline(w, 0, 4.6));
    // Runs once the columns are in the band and touches the data fields only, since the vertical
    // lines are elements of the same list.
    for (Element& e : det.elements)
        if (e.kind == ElementKind::Field) {
            e.font = Font::arial(8);
            // An event's name or reference longer than its column is cut at a word inside it.
            e.cutToWidth = e.field == QLatin1String("NOME") || e.field == QLatin1String("REF");
        }
    r.addBand(det);

    // Totals and the signature boxes.
    Band s(QStringLiteral("resumo"), BandKind::Summary, 0);
    s.add(Element::box(QRectF(0, 0, w, 16), 0.2));
    // A caption 34 wide followed by a right-aligned amount 26 wide. The pair at 2 ends at 62 and
    // the pair at 100 ends at 160, so the two groups do not meet; the lines at 1, 6 and 11 fit in
    // the box of 16.
    auto total = [&](const QString& legenda, const QString& valor, double lx, double ly, const QString& nome) {
        s.add(Element::label(legenda, QRectF(lx, ly, 34, 4)).withFont(Font::arial(8, true)));
        s.add(Element::label(valor, QRectF(lx + 34, ly, 26, 4), Align::Right).withFont(Font::arial(8)).named(nome));
    };
    total(QStringLiteral("Total de Proventos"), formatNumber(itens.totalProventos, kMascaraValor), 100, 1,
          QStringLiteral("totalProventos"));
    total(QStringLiteral("Total de Descontos"), formatNumber(itens.totalDescontos, kMascaraValor), 100, 6,
          QStringLiteral("totalDescontos"));
    // The net is printed as the calculation gives it; it is not derived here from the two totals
    // beside it.
    total(QStringLiteral("55 Líquido a Receber"), formatNumber(itens.liquido, kMascaraValor), 2, 6,
          QStringLiteral("liquido"));
    total(QStringLiteral("Base Cálc. Inss:"), formatNumber(itens.salResc, QStringLiteral("###,###,##0.00")), 2, 1,
          QStringLiteral("salResc"));
    // The thirteenth's INSS base, withheld apart from the month's.
    total(QStringLiteral("Base Cálc. Inss 13º:"), formatNumber(itens.salResc13, QStringLiteral("###,###,##0.00")), 2, 11,
          QStringLiteral("salResc13"));

    // Starts 2 below the totals box. The strip covers the four rows of signature boxes, 4 * 14 =
    // 56, so a row added below has to be counted there.
    double sy = 18;
    const double alto = 14;
    secao(s, sy, 4 * alto, {QStringLiteral("Formalização"), QStringLiteral("da"), QStringLiteral("rescisão")});
    // Like caixa(), but taller and without content: the space under the caption is left for
    // handwriting, stamps and fingerprints.
    auto assinatura = [&](double bx, double by, double bw, const QString& legenda) {
        s.add(Element::box(QRectF(bx, by, bw, alto), 0.2));
        s.add(Element::label(legenda, QRectF(bx + 0.8, by + 0.4, bw - 1.6, 3)).withFont(Font::arial(5.5)));
    };
    const double metade = cw / 2;
    assinatura(x, sy, metade, QStringLiteral("56 - Local e data do Recebimento"));
    assinatura(x + metade, sy, cw - metade, QStringLiteral("57 - Carimbo e assinatura do empregador ou preposto"));
    sy += alto;
    assinatura(x, sy, metade, QStringLiteral("58 - Assinatura do trabalhador"));
    assinatura(x + metade, sy, cw - metade, QStringLiteral("59 - Assinatura do responsável legal do trabalhador"));
    sy += alto;
    const double terco = cw / 3;
    assinatura(x, sy, terco, QStringLiteral("60 - Assinatura do trabalhador"));
    assinatura(x + terco, sy, terco, QStringLiteral("61 - Digital do trabalhador"));
    // The third box takes the remainder of cw, so the row closes at the same edge as the rows
    // split in halves.
    assinatura(x + 2 * terco, sy, cw - 2 * terco, QStringLiteral("62 - Digital do responsável legal"));
    sy += alto;
    assinatura(x, sy, metade, QStringLiteral("63 - Identificação do órgão homologador"));
    assinatura(x + metade, sy, cw - metade, QStringLiteral("64 - Recepção pelo banco(data e carimbo)"));
    // sy stands at the top of the last row, hence one more box height: 60 + 14 + 1 = 75.
    s.height = sy + alto + 1;
    r.addBand(s);

    Band pf(QStringLiteral("rodape"), BandKind::PageFooter, 9);
    pf.add(Element::hline(0, 0.5, w));
    pf.add(Element::label(h.razaoSocial, QRectF(0, 1, w, 3.5), Align::Center).withFont(Font::arial(7, true)));
    // The separators are fixed, so an empty part of the address still leaves its comma, dash or
    // slash in the line.
    pf.add(Element::label(h.endereco + QStringLiteral(", ") + h.nrua + QStringLiteral(" - ") + h.bairro +
                              QStringLiteral(" - ") + h.municipio + QStringLiteral("/") + h.uf,
                          QRectF(0, 4.5, w, 3.5), Align::Center)
               .withFont(Font::arial(7)));
    r.addBand(pf);
    return r;
}

} // namespace leave::reports
