#include "pension/reports/TRptContribIPM.h"

namespace pension::reports {

report::Report TRptContribIPM::definicao(const ipm::Entidade& e, const QString& competencia)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    r.title = QStringLiteral("RELAÇÃO DE CONTRIBUIÇÃO AO IPM");
    const double w = r.width();

    report::Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 42);
    cab.add(Element::sys(report::SystemValue::PageOfPages, QRectF(w - 50, 0.5, 50, 4.5), Align::Right).size(8));
    cab.add(Element::label(e.instPrev, QRectF(0, 0.5, w, 5), Align::Center).bold().size(10).named(QStringLiteral("instPrev")));
    cab.add(Element::label(QStringLiteral("RELAÇÃO DE CONTRIBUIÇÃO AO IPM"), QRectF(0, 6, w, 5), Align::Center)
                .bold()
                .size(10));
    Element dh = Element::sys(report::SystemValue::DateTime, QRectF(w - 60, 6, 60, 4.5), Align::Right);
    dh.text = QStringLiteral("Data/Hora: ");
    cab.add(dh.size(8));
    struct Campo
    {
        const char* legenda;
        QString valor;
        double x, y, largura;
        const char* nome;
    };
    const double y0 = 13;
    const Campo campos[] = {
        {"Razão Social/Nome", e.razaoSocial, 0, y0, 130, "razao"},
        {"Pessoa para contato", e.gestor, 135, y0, 85, "contato"},
        {"Telefone", e.telefone, 225, y0, w - 225, "telefone"},
        {"CNPJ/CEI", e.inscricao, 0, y0 + 8, 45, "cnpj"},
        {"Endereço", e.endereco, 50, y0 + 8, 110, "endereco"},
        {"Bairro/Distrito", e.bairro, 165, y0 + 8, 70, "bairro"},
        {"CEP", e.cep, 240, y0 + 8, w - 240, "cep"},
        {"Município", e.municipio, 0, y0 + 16, 110, "municipio"},
        {"UF", e.uf, 115, y0 + 16, 20, "uf"},
        {"Competência", competencia, 140, y0 + 16, 40, "competencia"},
    };
    for (const Campo& c : campos) {
        cab.add(Element::label(QString::fromUtf8(c.legenda), QRectF(c.x, c.y, c.largura, 3.5)).size(6.5));
        cab.add(Element::label(c.valor, QRectF(c.x, c.y + 3.5, c.largura, 4.5)).bold().size(8).named(QString::fromLatin1(c.nome)));
    }
    struct Coluna
    {
        const char* titulo;
        const char* campo;
        double largura;
        QString mascara;
        Align align;
    };
    const QString dinheiro = QStringLiteral("###,##0.00");
    const QString data = QStringLiteral("dd/mm/yyyy");
    const Coluna colunas[] = {{"MATRÍCULA", "MATRICULA", 20, {}, Align::Left},
                              {"NOME", "NOME", 80, {}, Align::Left},
                              {"NASCIMENTO", "DATANASC", 22, data, Align::Left},
                              {"ADMISSÃO", "DAT_ADMISS", 22, data, Align::Left},
                              {"CPF", "CPF", 28, {}, Align::Left},
                              {"BASE PM", "BASE_PM", 28, dinheiro, Align::Right},
                              {"PM SEG", "EMPREGADOS_PM", 28, dinheiro, Align::Right},
                              {"SAL FAM", "SAL_FAM_PM", 28, dinheiro, Align::Right},
                              {"PIS", "PIS_PASEP", 0, {}, Align::Left}};
    const double yCol = y0 + 25;
    cab.add(Element::hline(0, yCol - 0.5, w));
    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    double x = 0;
    double xs[9];
    for (int i = 0; i < 9; ++i) {
        const Coluna& c = colunas[i];
        const double lg = c.largura > 0 ? c.largura : w - x;
        xs[i] = x;
        cab.add(Element::label(QString::fromUtf8(c.titulo), QRectF(x, yCol, lg - 1, 4), c.align).bold().size(7));
        det.add(Element::column(QString::fromLatin1(c.campo), QRectF(x, 0.3, lg - 1, 4), c.mascara, c.align).size(7));
        x += lg;
    }
    cab.add(Element::hline(0, yCol + 4.5, w));
    cab.height = yCol + 5.5;
    r.addBand(cab);
    r.addBand(det);

    r.aggregates << report::Aggregate{QStringLiteral("base"), report::AggregateKind::Sum, QStringLiteral("BASE_PM")}
                 << report::Aggregate{QStringLiteral("seg"), report::AggregateKind::Sum, QStringLiteral("EMPREGADOS_PM")}
                 << report::Aggregate{QStringLiteral("salfam"), report::AggregateKind::Sum, QStringLiteral("SAL_FAM_PM")}
                 << report::Aggregate{QStringLiteral("registros"), report::AggregateKind::Count, QStringLiteral("MATRICULA")};
    report::Band soma(QStringLiteral("RLBand4"), BandKind::Summary, 7);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("Total de registros:"), QRectF(0, 1.5, 30, 4.5)).bold().size(7));
    soma.add(Element::sum(QStringLiteral("registros"), QRectF(30, 1.5, 20, 4.5), {}, Align::Left).bold().size(7));
    soma.add(Element::sum(QStringLiteral("base"), QRectF(xs[5], 1.5, 27, 4.5), dinheiro).bold().size(7));
    soma.add(Element::sum(QStringLiteral("seg"), QRectF(xs[6], 1.5, 27, 4.5), dinheiro).bold().size(7));
    soma.add(Element::sum(QStringLiteral("salfam"), QRectF(xs[7], 1.5, 27, 4.5), dinheiro).bold().size(7));
    r.addBand(soma);
    return r;
}

} // namespace pension::reports
