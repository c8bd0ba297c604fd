/*
 * Builds the vacation receipt of a bond from the payroll that pays it, as a row source and a page
 * layout that meet through column names. The query in `linhas` yields a row per pay event with its
 * net amount. `preencherTextos` then adds up those nets per MATRICULA and writes the finished
 * paragraph into the bond's rows, so it must run on the complete source and before the report is
 * drawn. `definicao` reads no rows: it places cells bound to the columns, and its flag hides the
 * event table without changing the data. `temVencimentos` is a separate check on FOLHA alone.
 */
#include "leave/reports/TRptReciboFerias.h"

#include "data/UExtenso.h"

#include <QHash>
#include <QSet>

namespace leave::reports {

namespace {
namespace recibo_impl {

// These names serve twice: as the first columns of the source and as the keys by which `linhas`
// reads the query, in this order. A name added here needs an equal field or alias in the SELECT,
// and whatever is appended to a row later must follow the 14 of this list.
const QStringList kColunas{QStringLiteral("CODIGO"),     QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS"),
                           QStringLiteral("FIMAQUISI"),  QStringLiteral("GOZOINI"),   QStringLiteral("GOZOFIM"),
                           QStringLiteral("CD_PROVENTO"), QStringLiteral("PNOME"),    QStringLiteral("VALOR"),
                           QStringLiteral("VALOR_DSP"),  QStringLiteral("FNOME"),     QStringLiteral("CNOME"),
                           QStringLiteral("LNOME"),      QStringLiteral("SNOME")};

// Two sections split by the semicolon: the second serves negative totals and puts the minus before
// the currency sign, so a net of -50 reads "-R$ 50,00".
const QString kMascaraTotal = QStringLiteral("R$ ,0.00;-R$ ,0.00");

// Takes an amount out of a report cell. A cell that is empty or holds another type counts as zero,
// so it adds nothing to the sum in `preencherTextos`.
sys::Currency dinheiro(const report::Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    return {};
}

} // namespace recibo_impl
} // namespace

QString valorRecibo(const sys::Currency& valor)
{
    return report::formatNumber(valor, QStringLiteral("R$ ###,###,##0.00"));
}

// The inner joins drop a vacation record whose bond, person, CARGOS or LOTACAO row is not found,
// while SETOR is a left join, so a bond without a sector still comes out, with SNOME blank. FOLHA
// rows of one event that agree in the grouped fields fold into one line: 100.00 and 50.00 in
// VL_TOTAL_PRO give VALOR 150.00, and COALESCE turns a null sum into 0. TIPOPROV is grouped too,
// so an event stored under two of its values gives two lines.
report::DataSource TRptReciboFerias::linhas(const FuncaoGeral::DbCtx& c, const Escolha& e)
{
    using namespace recibo_impl;
    report::DataSource rows(kColunas);
    // VL_LIQ comes before TEXTO_RECIBO because the rows below are filled by position: the 14
    // queried values, then the net. TEXTO_RECIBO gets no value here; `preencherTextos` sets it
    // later by name.
    rows.addColumn(QStringLiteral("VL_LIQ"));
    rows.addColumn(QStringLiteral("TEXTO_RECIBO"));
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT FE.CODIGO, FE.MATRICULA, FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM, F.CD_PROVENTO, "
            "P.NOME AS PNOME, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS VALOR, COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS VALOR_DSP, "
            "FUNC.NOME AS FNOME, C.NOME AS CNOME, L.NOME AS LNOME, S.NOME AS SNOME "
            "FROM FERIAS FE JOIN FOLHA F ON F.MATRICULA = FE.MATRICULA AND F.MES_REF = FE.MES_REF "
            "AND F.ANO_REF = FE.ANO_REF AND F.TIPOFOLHA = FE.TIPOFOLHA "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FE.MATRICULA "
            "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
            "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
            "LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR "
            "WHERE VF.MATRICULA = :MATRICULA AND F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TIPO "
            "GROUP BY P.TIPO, F.TIPOPROV, FE.CODIGO, FE.MATRICULA, FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, "
            "FE.GOZOFIM, F.CD_PROVENTO, P.NOME, FUNC.NOME, C.NOME, L.NOME, S.NOME "
            "ORDER BY FE.MATRICULA, F.TIPOPROV DESC, FE.CODIGO, F.CD_PROVENTO"),
        {{QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(e.matricula, 8)},
         {QStringLiteral("MES"), FuncaoGeral::ParamTexto(e.mes, 2)},
         {QStringLiteral("ANO"), FuncaoGeral::ParamTexto(e.ano, 4)},
         {QStringLiteral("TIPO"), FuncaoGeral::ParamTexto(e.tipoFolha, 1)}},
        false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kColunas)
            linha.push_back(data::valorRelatorio(q.value(col)));
        // Pay minus deduction for the line: an event with 1,000.00 in VALOR gives 1,000.00 and one
        // with 110.00 in VALOR_DSP gives -110.00. Adding the column over the bond then gives
        // 890.00 without asking what kind of event each line is.
        const sys::Currency liq = q.value(QStringLiteral("VALOR")).toCurrency() - q.value(QStringLiteral("VALOR_DSP")).toCurrency();
        linha.push_back(liq);
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

bool TRptReciboFerias::temVencimentos(const FuncaoGeral::DbCtx& c, const Escolha& e)
{
    // One matching row is enough, hence FIRST 1; with none the scalar is null and the answer is
    // false. FERIAS is not consulted, so true here does not promise rows from `linhas`, which also
    // needs a vacation record with the same month, year and payroll type.
    return !db::scalar(c.tx,
                       QStringLiteral("SELECT FIRST 1 1 FROM FOLHA F WHERE F.MATRICULA = :MATRICULA AND F.MES_REF = :MES "
                                      "AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TIPO"),
                       {{QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(e.matricula, 8)},
                        {QStringLiteral("MES"), FuncaoGeral::ParamTexto(e.mes, 2)},
                        {QStringLiteral("ANO"), FuncaoGeral::ParamTexto(e.ano, 4)},
                        {QStringLiteral("TIPO"), FuncaoGeral::ParamTexto(e.tipoFolha, 1)}})
                .isNull();
}

QString TRptReciboFerias::textoRecibo(const data::EntidadeEmUso& en, const sys::Currency& t,
                                      const QString& periodoGozo)
{
    // The name is followed by other words of the same sentence, so its trailing blanks would show
    // as a gap. A name made of blanks ends the loop as an empty text.
    QString razao = en.razaoSocial;
    while (razao.endsWith(QLatin1Char(' ')))
        razao.chop(1);
    // Figures and words are both taken from `t`, so they state the same value. With a period the
    // sentence reads "vou gozar de 01/07/2025 a 30/07/2025, como a descrição"; the comma belongs
    // to the optional piece, so without a period "vou gozar como a descrição" still reads whole.
    return QStringLiteral("    Recebi da firma ") + razao + QStringLiteral(" estabelecida à ") + en.endereco
           + QStringLiteral(", ") + en.nrua + QStringLiteral(" em ") + en.municipio + QStringLiteral(" a importância de ") + valorRecibo(t) + QStringLiteral(" (") + UExtenso::Extenso(t).trimmed()
           + QStringLiteral(") que me é paga em tempo hábil por motivo das minhas férias regulamentares, ora "
                            "concedidas e que vou gozar")
           + (periodoGozo.isEmpty() ? QString() : QStringLiteral(" de ") + periodoGozo + u',')
           + QStringLiteral(" como a descrição acima, tudo conforme o aviso que recebi em tempo, ao qual dei meu ciente.")
           + QStringLiteral("\n")
           + QStringLiteral("    Para clareza e documento, firmo o presente recibo, dando a firma plena e geral quitação. ")
           + QStringLiteral("\n\n\n");
}

// Two passes are needed: the amount and the period depend on the whole set of the bond's rows,
// known after the last one, while the text goes into rows already passed. Lines of 1,000.00 and
// -110.00 under one MATRICULA give both rows a text over 890.00.
void TRptReciboFerias::preencherTextos(report::DataSource& rows, const data::EntidadeEmUso& entidade)
{
    using namespace recibo_impl;
    QHash<QString, sys::Currency> total;
    // The bond's enjoyment periods: the text names the period when there is exactly one.
    QHash<QString, QSet<QString>> periodos;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString m = report::keyText(rows.value(i, QStringLiteral("MATRICULA")));
        total[m] += dinheiro(rows.value(i, QStringLiteral("VL_LIQ")));
        const auto* ini = std::get_if<QDate>(&rows.value(i, QStringLiteral("GOZOINI")));
        const auto* fim = std::get_if<QDate>(&rows.value(i, QStringLiteral("GOZOFIM")));
        // The dates repeat on the event lines of a vacation record, and the set keeps them once. A
        // record that lacks either date adds an empty text: alone, it leaves the sentence without
        // a period; beside a dated record it makes the size 2, so no period is named then either.
        periodos[m].insert(ini && fim && ini->isValid() && fim->isValid()
                               ? report::formatDate(*ini) + QStringLiteral(" a ") + report::formatDate(*fim)
                               : QString());
    }
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString m = report::keyText(rows.value(i, QStringLiteral("MATRICULA")));
        const QSet<QString>& p = periodos[m];
        rows.setValue(i, QStringLiteral("TEXTO_RECIBO"),
                      textoRecibo(entidade, total.value(m), p.size() == 1 ? *p.begin() : QString()));
    }
}

report::Report TRptReciboFerias::definicao(const data::EntidadeEmUso& en, bool demonstrativo)
{
    using namespace report;
    using namespace recibo_impl;
    Report r;
    r.title = QStringLiteral("RECIBO DE FÉRIAS");
    r.page = PageSetup::a4(Orientation::Portrait).margins(15, 12, 15, 12);
    const double w = r.width();
    const Font rotulo = Font::arial(9, true);
    const Font corpo = Font::arial(9);

    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 12);
    cab.add(Element::label(QStringLiteral("RECIBO DE FÉRIAS"), QRectF(0, 2, w, 8), Align::Center).withFont(Font::arial(14, true)));
    r.addBand(cab);

    Group g;
    // A change of MATRICULA starts a new receipt on a new page. `linhas` orders by MATRICULA
    // first, which keeps the rows of a bond together for this.
    g.name = QStringLiteral("vinculo");
    g.fields = {QStringLiteral("MATRICULA")};
    g.pageBreakBefore = true;
    r.groups << g;
    // The totals band finds these sums by name, so the names must match there. SOMA_LIQ adds
    // VL_LIQ, the same column `preencherTextos` adds, so the net in the table and the net in the
    // text come from the same numbers.
    r.aggregates << Aggregate{QStringLiteral("SOMA_PRO"), AggregateKind::Sum, QStringLiteral("VALOR"), {}, {}, 0}
                 << Aggregate{QStringLiteral("SOMA_DSP"), AggregateKind::Sum, QStringLiteral("VALOR_DSP"), {}, {}, 0}
                 << Aggregate{QStringLiteral("SOMA_LIQ"), AggregateKind::Sum, QStringLiteral("VL_LIQ"), {}, {}, 0};

    Band titulo(QStringLiteral("titulo"), BandKind::GroupHeader, 44, 0);
    // Draws one caption with its value beside it. The callers pass the value with an empty
    // rectangle and its place is set here, on a copy: with `capW` 32 the value starts at 33 and
    // runs to the right margin.
    auto linha = [&](double y, const QString& cap, double capW, const Element& valor) {
        titulo.add(Element::label(cap, QRectF(0, y, capW, 5)).withFont(rotulo));
        Element v = valor;
        v.rect = QRectF(capW + 1, y, w - capW - 1, 5);
        titulo.add(v.withFont(corpo));
    };
    linha(1, QStringLiteral("Nome da Empresa:"), 32, Element::label(en.razaoSocial, {}));
    linha(7, QStringLiteral("Matrícula:"), 32, Element::column(QStringLiteral("MATRICULA"), {}));
    linha(13, QStringLiteral("Nome do Funcionário:"), 38, Element::column(QStringLiteral("FNOME"), {}));
    linha(19, QStringLiteral("Cargo:"), 32, Element::column(QStringLiteral("CNOME"), {}));
    titulo.add(Element::label(QStringLiteral("Lotação:"), QRectF(0, 25, 32, 5)).withFont(rotulo));
    // Two pairs share this line, so `linha`, which gives a value the whole remaining width, does
    // not serve. LNOME ends at w / 2 - 1, one millimetre before the "Setor:" caption.
    titulo.add(Element::column(QStringLiteral("LNOME"), QRectF(33, 25, w / 2 - 34, 5)).withFont(corpo));
    titulo.add(Element::label(QStringLiteral("Setor:"), QRectF(w / 2, 25, 14, 5)).withFont(rotulo));
    titulo.add(Element::column(QStringLiteral("SNOME"), QRectF(w / 2 + 15, 25, w / 2 - 15, 5)).withFont(corpo));
    // The function returned here runs when the report is drawn, after `definicao` has ended, so it
    // holds the column names by value and not by reference.
    auto periodo = [](const QString& ini, const QString& fim) {
        return [ini, fim](const DataSource& d, int row) -> Value {
            return formatValue(d.value(row, ini), QStringLiteral("dd/mm/yyyy")) + QStringLiteral(" a ")
                   + formatValue(d.value(row, fim), QStringLiteral("dd/mm/yyyy"));
        };
    };
    linha(31, QStringLiteral("Período de Aquisição:"), 40, Element::expr(periodo(QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI")), {}));
    linha(37, QStringLiteral("Período de Gozo:"), 40, Element::expr(periodo(QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM")), {}));
    r.addBand(titulo);

    Band cabEventos(QStringLiteral("cabEventos"), BandKind::ColumnHeader, 7, 0);
    cabEventos.add(Element::box(QRectF(0, 0.5, w, 6), 0.2, QColor(225, 225, 225)));
    cabEventos.add(Element::label(QStringLiteral("Evento"), QRectF(1, 1.2, 80, 5)).withFont(rotulo));
    cabEventos.add(Element::label(QStringLiteral("Proventos"), QRectF(w - 75, 1.2, 35, 5), Align::Right).withFont(rotulo));
    cabEventos.add(Element::label(QStringLiteral("Descontos"), QRectF(w - 36, 1.2, 35, 5), Align::Right).withFont(rotulo));
    cabEventos.visible = demonstrativo;
    r.addBand(cabEventos);

    Band det(QStringLiteral("evento"), BandKind::Detail, 5);
    det.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(1, 0.3, 14, 4.5)).withFont(corpo));
    // The cells end clear of one another: PNOME at w - 76, VALOR at w - 40 and VALOR_DSP at w - 1.
    // The two amounts have the same x and width as their captions above and their sums below, so
    // the three bands have to be moved together.
    det.add(Element::column(QStringLiteral("PNOME"), QRectF(16, 0.3, w - 92, 4.5)).withFont(corpo));
    det.add(Element::column(QStringLiteral("VALOR"), QRectF(w - 75, 0.3, 35, 4.5), QStringLiteral("###,##0.00"), Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("VALOR_DSP"), QRectF(w - 36, 0.3, 35, 4.5), QStringLiteral("###,##0.00"), Align::Right).withFont(corpo));
    // Hidden, the lines still run and still count in the amount of the text.
    if (!demonstrativo)
        det.height = 0;
    // The cells are switched off one by one while the band itself stays in use, since it still has
    // to run over the rows. This goes before `addBand`, because `det` is a local and later changes
    // to it would not reach the report.
    for (Element& e : det.elements)
        e.visible = demonstrativo;
    r.addBand(det);

    Band totais(QStringLiteral("totais"), BandKind::GroupFooter, 12, 0);
    totais.add(Element::hline(0, 0.5, w));
    totais.add(Element::label(QStringLiteral("Totais"), QRectF(1, 1, 40, 5)).withFont(rotulo));
    totais.add(Element::sum(QStringLiteral("SOMA_PRO"), QRectF(w - 75, 1, 35, 5), kMascaraTotal).withFont(rotulo));
    totais.add(Element::sum(QStringLiteral("SOMA_DSP"), QRectF(w - 36, 1, 35, 5), kMascaraTotal).withFont(rotulo));
    totais.add(Element::label(QStringLiteral("Valor Líquido"), QRectF(1, 6.5, 40, 5)).withFont(rotulo));
    totais.add(Element::sum(QStringLiteral("SOMA_LIQ"), QRectF(w - 36, 6.5, 35, 5), kMascaraTotal).withFont(rotulo));
    totais.visible = demonstrativo;
    r.addBand(totais);

    Band recibo(QStringLiteral("recibo"), BandKind::GroupFooter, 40, 0);
    // The memo has no fixed text and reads TEXTO_RECIBO from the current row. `preencherTextos`
    // gave the rows of a bond the same text, so it does not matter which of them the footer stands
    // on.
    Element texto = Element::memo(QString(), QRectF(0, 4, w, 6), QStringLiteral("TEXTO_RECIBO")).withFont(Font::arial(10));
    texto.align = Align::Justify;
    recibo.add(texto.named(QStringLiteral("QRRichText1")));
    r.addBand(recibo);

    Band assinatura(QStringLiteral("assinatura"), BandKind::GroupFooter, 26, 0);
    assinatura.add(Element::label(QStringLiteral("__________________________________________________"),
                                  QRectF(0, 2, w, 5), Align::Center).withFont(corpo));
    assinatura.add(Element::column(QStringLiteral("FNOME"), QRectF(0, 7, w, 5), {}, Align::Center).withFont(corpo));
    // The town is the one part filled in; day, month and year print as blanks.
    assinatura.add(Element::label(en.municipio.trimmed() + QStringLiteral(", ") + QStringLiteral("____") + QStringLiteral(" de ")
                                      + QStringLiteral("_____________") + QStringLiteral(" de ") + QStringLiteral("________"),
                                  QRectF(0, 17, w, 5), Align::Right)
                       .withFont(corpo));
    r.addBand(assinatura);

    Band rod(QStringLiteral("rodape"), BandKind::PageFooter, 12);
    rod.add(Element::hline(0, 1, w));
    rod.add(Element::label(en.razaoSocial, QRectF(0, 2, w, 4.5), Align::Center).withFont(Font::arial(8, true)));
    rod.add(Element::label(en.linhaEndereco(), QRectF(0, 6.5, w, 4.5), Align::Center).withFont(Font::arial(8)));
    r.addBand(rod);
    return r;
}

} // namespace leave::reports
