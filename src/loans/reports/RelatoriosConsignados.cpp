#include "loans/reports/RelatoriosConsignados.h"

#include "platform/report/Join.h"

namespace loans::reports {

namespace relatorios {

using namespace report;

// The page header of the three lines, date and time, and page of pages.
void cabecalho(Report& r, const CabecalhoConsig& c, const QString& sistema, const QString& relatorio)
{
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 18);
    cab.add(Element::box(QRectF(0, 0, w, 16)));
    const std::pair<const char*, QString> linhas[] = {{"CLIENTE:", c.cliente}, {"SISTEMA:", sistema}, {"RELATÓRIO:", relatorio}};
    double y = 1;
    for (const auto& [titulo, valor] : linhas) {
        cab.add(Element::label(QString::fromUtf8(titulo), QRectF(2, y, 20, 4)).withFont(rot));
        cab.add(Element::label(valor, QRectF(23, y, w - 75, 4)).withFont(txt));
        y += 5;
    }
    Element quando = Element::sys(SystemValue::DateTime, QRectF(w - 50, 1, 48, 4), Align::Right);
    quando.text = QStringLiteral("Data/Hora: ");
    cab.add(quando.withFont(txt));
    cab.add(Element::sys(SystemValue::PageOfPages, QRectF(w - 50, 6, 48, 4), Align::Right).withFont(txt));
    r.addBand(cab);
    if (c.quando.isValid())
        r.printedAt = c.quando;
}

Report base(const CabecalhoConsig& c, const QString& titulo, const QString& sistema, const QString& relatorio)
{
    Report r;
    r.title = titulo;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    r.pageOfPagesText = QStringLiteral("Página %1 de %2");
    cabecalho(r, c, sistema, relatorio);
    return r;
}

// A cursor over rows held by the caller.
template <class T, class F>
DataSource cursor(const QStringList& colunas, const std::vector<const T*>& itens, F linha)
{
    auto pos = std::make_shared<std::size_t>(0);
    return DataSource::cursor(
        colunas,
        [itens, pos, linha](std::vector<Value>& row) {
            if (*pos >= itens.size())
                return false;
            row = linha(*itens[(*pos)++]);
            return true;
        },
        int(itens.size()));
}

const QString kMascara = QStringLiteral("###,##0.00");

} // namespace relatorios

report::Report TRptInconsistenciaConsig::servidores(const CabecalhoConsig& c)
{
    using namespace report;
    Report r = relatorios::base(c, kTitulo, QStringLiteral("DODUDI - FOLHA DE PAGAMENTO"),
                                QStringLiteral("INCONSISTÊNCIAS NOS SERVIDORES"));
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    Band titulos(QStringLiteral("titulos"), BandKind::ColumnHeader, 6);
    titulos.add(Element::label(QStringLiteral("Matrícula"), QRectF(1, 1, 20, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Nome"), QRectF(22, 1, 70, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("CPF"), QRectF(93, 1, 24, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Erro"), QRectF(118, 1, w - 119, 4)).withFont(rot));
    titulos.add(Element::hline(0, 5.6, w));
    r.addBand(titulos);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 5);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 0.5, 20, 4)).withFont(Font::arial(8)));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(22, 0.5, 70, 4)).withFont(Font::arial(8)));
    det.add(Element::column(QStringLiteral("CPF"), QRectF(93, 0.5, 24, 4)).withFont(Font::arial(8)));
    det.add(Element::memo(QString(), QRectF(118, 0.5, w - 119, 4), QStringLiteral("ERRO_VALIDACAO")).withFont(Font::arial(8)));
    r.addBand(det);
    return r;
}

report::Report TRptInconsistenciaConsig::eventos(const CabecalhoConsig& c)
{
    using namespace report;
    Report r = relatorios::base(c, kTitulo, QStringLiteral("DODUDI - FOLHA DE PAGAMENTO"),
                                QStringLiteral("INCONSISTÊNCIAS NOS EVENTOS"));
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    Band titulos(QStringLiteral("titulos"), BandKind::ColumnHeader, 6);
    titulos.add(Element::label(QStringLiteral("Código"), QRectF(1, 1, 20, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Nome"), QRectF(22, 1, 80, 4)).withFont(rot));
    titulos.add(Element::label(QStringLiteral("Erro"), QRectF(103, 1, w - 104, 4)).withFont(rot));
    titulos.add(Element::hline(0, 5.6, w));
    r.addBand(titulos);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 5);
    det.add(Element::column(QStringLiteral("CODIGO"), QRectF(1, 0.5, 20, 4)).withFont(Font::arial(8)));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(22, 0.5, 80, 4)).withFont(Font::arial(8)));
    det.add(Element::memo(QString(), QRectF(103, 0.5, w - 104, 4), QStringLiteral("ERRO_VALIDACAO")).withFont(Font::arial(8)));
    r.addBand(det);
    return r;
}

namespace relatorios {
// The errors as the memo prints them: one line each.
QString linhasErro(const QString& e)
{
    QString t = e;
    if (t.endsWith(u'\r'))
        t.chop(1);
    return t.replace(u'\r', u'\n');
}
} // namespace relatorios

report::Document TRptInconsistenciaConsig::documento(const CabecalhoConsig& c, const std::vector<ParcelaConsignada>& parcelas,
                                                     const std::vector<EventoArquivo>& eventos,
                                                     report::PageStorage armazenamento)
{
    using report::Value;
    std::vector<const ParcelaConsignada*> ps;
    for (const ParcelaConsignada& p : parcelas)
        if (!p.erroValidacao.isEmpty())
            ps.push_back(&p);
    std::vector<const EventoArquivo*> es;
    for (const EventoArquivo& e : eventos)
        if (!e.erroValidacao.isEmpty())
            es.push_back(&e);
    std::vector<report::Document> partes;
    if (!ps.empty()) {
        const report::DataSource d = relatorios::cursor(
            {QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("ERRO_VALIDACAO")}, ps,
            [](const ParcelaConsignada& p) {
                return std::vector<Value>{Value(p.matricula), Value(p.nome), Value(p.cpf),
                                          Value(relatorios::linhasErro(p.erroValidacao))};
            });
        partes.push_back(report::layout(servidores(c), d, nullptr, armazenamento));
    }
    if (!es.empty()) {
        const report::DataSource d = relatorios::cursor(
            {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ERRO_VALIDACAO")}, es,
            [](const EventoArquivo& e) {
                return std::vector<Value>{Value(std::int64_t(e.codigo)), Value(e.nome),
                                          Value(relatorios::linhasErro(e.erroValidacao))};
            });
        partes.push_back(report::layout(TRptInconsistenciaConsig::eventos(c), d, nullptr, armazenamento));
    }
    std::vector<const report::Document*> ponteiros;
    for (const report::Document& d : partes)
        ponteiros.push_back(&d);
    report::Document doc = report::joinDocuments(ponteiros, armazenamento);
    doc.title = kTitulo;
    return doc;
}

report::Report TRptImportacaoConsig::definicao(const CabecalhoConsig& c)
{
    using namespace report;
    Report r = relatorios::base(c, kTitulo, QStringLiteral("FOLHA DE PAGAMENTO"),
                                QStringLiteral("RELATÓRIO DE IMPORTAÇÃO DAS CONSIGNAÇÕES"));
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);

    Group evento;
    evento.name = QStringLiteral("evento");
    evento.fields = {QStringLiteral("CD_PROVENTO")};
    evento.pageBreakBefore = true;
    r.groups.append(evento);
    Group situacao;
    situacao.name = QStringLiteral("situacao");
    situacao.fields = {QStringLiteral("CD_PROVENTO"), QStringLiteral("SITUACAO")};
    r.groups.append(situacao);
    r.aggregates.append({QStringLiteral("totalEvento"), AggregateKind::Sum, QStringLiteral("VALOR_DESCTO"), {}, {}, 0});
    r.aggregates.append({QStringLiteral("totalSituacao"), AggregateKind::Sum, QStringLiteral("VALOR_DESCTO"), {}, {}, 1});

    Band cabEvento(QStringLiteral("cabEvento"), BandKind::GroupHeader, 7, 0);
    cabEvento.add(Element::label(QStringLiteral("Evento:"), QRectF(1, 1.5, 14, 4)).withFont(rot));
    cabEvento.add(Element::column(QStringLiteral("NOME_EVE"), QRectF(16, 1.5, 60, 4)).withFont(rot));
    cabEvento.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(77, 1.5, 20, 4)).withFont(rot));
    r.addBand(cabEvento);
    Band cabSituacao(QStringLiteral("cabSituacao"), BandKind::GroupHeader, 12, 1);
    cabSituacao.add(Element::label(QStringLiteral("Situação:"), QRectF(1, 1, 16, 4)).withFont(rot));
    cabSituacao.add(Element::expr(
                        [](const DataSource& d, int row) {
                            return Value(d.value(row, QStringLiteral("SITUACAO")) == Value(QStringLiteral("I"))
                                             ? QStringLiteral("Importados")
                                             : QStringLiteral("Não Importados"));
                        },
                        QRectF(18, 1, 60, 4))
                        .withFont(rot));
    const std::tuple<const char*, double, double, Align> titulos[] = {
        {"Matrícula", 1, 18, Align::Left},   {"Nome", 20, 70, Align::Left},      {"CPF", 91, 24, Align::Left},
        {"Valor", 116, 22, Align::Right},    {"Parcela", 140, 14, Align::Left}, {"Motivo", 155, w - 155, Align::Left}};
    for (const auto& [t, x, largura, a] : titulos)
        cabSituacao.add(Element::label(QString::fromUtf8(t), QRectF(x, 6.5, largura, 4), a).withFont(rot));
    cabSituacao.add(Element::hline(0, 11, w));
    r.addBand(cabSituacao);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 0.3, 18, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("NOME"), QRectF(20, 0.3, 70, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("CPF"), QRectF(91, 0.3, 24, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("VALOR_DESCTO"), QRectF(116, 0.3, 22, 4), relatorios::kMascara, Align::Right)
                .withFont(txt));
    det.add(Element::column(QStringLiteral("PARCELA"), QRectF(140, 0.3, 14, 4)).withFont(txt));
    det.add(Element::column(QStringLiteral("MOTIVO"), QRectF(155, 0.3, w - 155, 4)).withFont(txt));
    r.addBand(det);

    Band rodSituacao(QStringLiteral("rodSituacao"), BandKind::GroupFooter, 6, 1);
    rodSituacao.add(Element::hline(90, 0.5, 50));
    rodSituacao.add(Element::label(QStringLiteral("Total"), QRectF(91, 1, 20, 4)).withFont(rot));
    rodSituacao.add(Element::sum(QStringLiteral("totalSituacao"), QRectF(116, 1, 22, 4), relatorios::kMascara).withFont(rot));
    r.addBand(rodSituacao);
    Band rodEvento(QStringLiteral("rodEvento"), BandKind::GroupFooter, 7, 0);
    rodEvento.add(Element::hline(0, 0.5, w));
    rodEvento.add(Element::label(QStringLiteral("Total do evento"), QRectF(70, 1.5, 40, 4)).withFont(rot));
    rodEvento.add(Element::sum(QStringLiteral("totalEvento"), QRectF(116, 1.5, 22, 4), relatorios::kMascara).withFont(rot));
    r.addBand(rodEvento);

    Band rodape(QStringLiteral("rodape"), BandKind::PageFooter, 11);
    rodape.add(Element::hline(0, 0.5, w));
    rodape.add(Element::label(c.endereco, QRectF(0, 1.5, w, 4), Align::Center).withFont(Font::arial(7)));
    rodape.add(Element::label(c.cliente, QRectF(0, 5.5, w, 4), Align::Center).withFont(Font::arial(7, true)));
    r.addBand(rodape);
    return r;
}

report::Document TRptImportacaoConsig::documento(const CabecalhoConsig& c, const std::vector<ParcelaConsignada>& parcelas,
                                                 report::PageStorage armazenamento)
{
    using report::Value;
    std::vector<const ParcelaConsignada*> ps;
    ps.reserve(parcelas.size());
    for (const ParcelaConsignada& p : parcelas)
        ps.push_back(&p);
    const report::DataSource d = relatorios::cursor(
        {QStringLiteral("CD_PROVENTO"), QStringLiteral("NOME_EVE"), QStringLiteral("SITUACAO"), QStringLiteral("MATRICULA"),
         QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("VALOR_DESCTO"), QStringLiteral("PARCELA"),
         QStringLiteral("MOTIVO")},
        ps, [](const ParcelaConsignada& p) {
            return std::vector<Value>{Value(std::int64_t(p.cdProvento)), Value(p.nomeEve), Value(QString(p.situacao)),
                                      Value(p.matricula), Value(p.nome), Value(p.cpf), Value(p.valorDescto),
                                      Value(p.nrParcela + u'/' + p.parcelas), Value(p.motivo)};
        });
    return report::layout(definicao(c), d, nullptr, armazenamento);
}

} // namespace loans::reports
