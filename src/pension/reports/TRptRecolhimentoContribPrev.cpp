#include "pension/reports/TRptRecolhimentoContribPrev.h"

namespace pension::reports {

namespace {
namespace recolhimento_rpt_impl {

using report::Align;
using report::BandKind;
using report::Element;

const QString kMascara = QStringLiteral("###,##0.00");

report::Value moeda(const std::optional<sys::Currency>& v)
{
    return v ? report::Value(*v) : report::Value();
}

void linhaCompetencia(report::Band& b, double y, const TextosRecolhimento& t)
{
    b.add(Element::label(QStringLiteral("COMPETÊNCIA:"), QRectF(0, y, 26, 4.5)).bold().size(8));
    b.add(Element::label(t.competenciaExtenso, QRectF(26, y, 70, 4.5)).size(8).named(QStringLiteral("competencia")));
    b.add(Element::label(QStringLiteral("Tipo de Folha:"), QRectF(100, y, 24, 4.5)).bold().size(8));
    b.add(Element::label(t.tipoFolha, QRectF(124, y, 60, 4.5)).size(8).named(QStringLiteral("tipoFolha")));
}

// Both models print the employer share: a smaller one is explained after the figures.
void avisoForaDaPatronal(report::Report& r, const QString& texto)
{
    if (texto.isEmpty())
        return;
    report::Band fim(QStringLiteral("foraDaPatronal"), BandKind::Summary, 10);
    fim.add(Element::memo(texto, QRectF(0, 1.5, r.width(), 8)).bold().size(8));
    r.addBand(fim);
}

} // namespace recolhimento_rpt_impl
} // namespace

using namespace recolhimento_rpt_impl;

report::Report TRptRecolhimentoContribPrev::definicao(const CabecalhoPadrao& cab, const TextosRecolhimento& t)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    CabecalhoPadrao c = cab;
    c.titulo = QStringLiteral("RECOLHIMENTO DAS CONTRIB. PREV.");
    adicionarCabecalhoPadrao(r, c);
    const double w = r.width();
    const char* const titulos[] = {"CM", "PM (GESTÃO)", "FME", "FUNDEB", "FMS", "FMAS", "IPM", "SAAE", "OUTROS"};
    const char* const campos[] = {"CM", "PM", "FME", "FUNDEB", "FMS", "FMAS", "IPM", "SAAE", "OUTROS"};
    const double primeira = 70;
    const double larg = (w - primeira) / 9;

    report::Band ch(QStringLiteral("colunas"), BandKind::ColumnHeader, 12);
    linhaCompetencia(ch, 0.5, t);
    ch.add(Element::hline(0, 5.5, w));
    ch.add(Element::label(QStringLiteral("MÊS/ÓRGÃO-ENTIDADE"), QRectF(0, 6.5, primeira, 4.5)).bold().size(7));
    for (int i = 0; i < 9; ++i)
        ch.add(Element::label(QString::fromUtf8(titulos[i]), QRectF(primeira + larg * i, 6.5, larg - 1, 4.5), Align::Right)
                   .bold()
                   .size(7));
    ch.add(Element::hline(0, 11.5, w));
    r.addBand(ch);

    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 5);
    Element tipo = Element::memo(QString(), QRectF(0, 0.5, primeira - 2, 4), QStringLiteral("TIPO_VINCULO"));
    det.add(tipo.size(7));
    for (int i = 0; i < 9; ++i) {
        det.add(Element::column(QString::fromLatin1(campos[i]), QRectF(primeira + larg * i, 0.5, larg - 1, 4), kMascara,
                                Align::Right)
                    .size(7));
        r.aggregates << report::Aggregate{QStringLiteral("S_") + QString::fromLatin1(campos[i]),
                                          report::AggregateKind::Sum, QString::fromLatin1(campos[i])};
    }
    r.addBand(det);

    report::Band soma(QStringLiteral("total"), BandKind::Summary, 7);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("TOTAL"), QRectF(0, 1.5, primeira, 4.5)).bold().size(7));
    for (int i = 0; i < 9; ++i)
        soma.add(Element::sum(QStringLiteral("S_") + QString::fromLatin1(campos[i]),
                              QRectF(primeira + larg * i, 1.5, larg - 1, 4.5), kMascara)
                     .bold()
                     .size(7));
    r.addBand(soma);
    avisoForaDaPatronal(r, t.foraDaPatronal);
    return r;
}

report::DataSource TRptRecolhimentoContribPrev::linhas(const std::vector<recolhimento::LinhaModelo1>& m)
{
    report::DataSource d({QStringLiteral("TIPO_VINCULO"), QStringLiteral("CM"), QStringLiteral("PM"),
                          QStringLiteral("FME"), QStringLiteral("FUNDEB"), QStringLiteral("FMS"), QStringLiteral("FMAS"),
                          QStringLiteral("IPM"), QStringLiteral("SAAE"), QStringLiteral("OUTROS")});
    for (const auto& l : m) {
        std::vector<report::Value> v{l.tipoVinculo};
        for (const sys::Currency& x : l.valores)
            v.push_back(l.preenchida ? report::Value(x) : report::Value());
        v.push_back(l.preenchida ? report::Value(l.outros) : report::Value());
        d.appendRow(std::move(v));
    }
    return d;
}

report::Report TRptRecolhimentoContribPrevMod2::definicao(const CabecalhoPadrao& cab, const TextosRecolhimento& t)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    CabecalhoPadrao c = cab;
    c.titulo = QStringLiteral("RECOLHIMENTO DAS CONTRIB. PREV.");
    adicionarCabecalhoPadrao(r, c);
    const double w = r.width();

    report::Band tit(QStringLiteral("aliquotas"), BandKind::Title, 33);
    linhaCompetencia(tit, 0.5, t);
    struct Linha
    {
        QString legenda;
        QString valor;
        const char* nome;
    };
    const Linha linhas[] = {
        {QStringLiteral("Alíquota prevista na Lei Municipal nº"),
         t.leiMunicipal + QStringLiteral(" de ") + t.dataLeiMunicipal, "lei"},
        {QStringLiteral("Servidores ativos:"), t.servidoresAtivos + QStringLiteral(" %"), "ativos"},
        {QStringLiteral("Inativos e Pensionistas"), t.servidoresInativosPensionistas + QStringLiteral(" %"), "inativos"},
        {QStringLiteral("Poder, Órgão ou Entidade (contrib. Patronal \"nominal\"):"),
         t.contribPatronal + QStringLiteral(" %"), "patronal"},
        {QStringLiteral("Poder, Órgão ou Entidade (contrib. adicional/compromisso especial):"),
         t.contribAdicional + QStringLiteral(" %"), "adicional"},
        {QStringLiteral("Data de repasse das contribuições à Unidade Gestora do RPPS (previsão legal):"), t.dataRepasse,
         "repasse"},
    };
    double y = 6;
    for (const Linha& l : linhas) {
        tit.add(Element::label(l.legenda, QRectF(0, y, 130, 4.5)).size(8));
        tit.add(Element::label(l.valor, QRectF(130, y, w - 130, 4.5)).bold().size(8).named(QString::fromLatin1(l.nome)));
        y += 4.5;
    }
    r.addBand(tit);

    struct Coluna
    {
        const char* titulo1;
        const char* titulo2;
        const char* campo;
        double largura;
        bool data;
    };
    const Coluna colunas[] = {{"VALOR", "", "VALOR", 26, false},
                              {"RETIDA/", "DEVIDA", "RETIDA_DEVIDA", 26, false},
                              {"CONTABILIZADA", "", "CONTABILIZADA", 26, false},
                              {"BENEFÍCIOS PAGOS", "DIRETAMENTE", "BENEFICIOS_PAGOS", 28, false},
                              {"RECOLHIDA", "", "RECOLHIDA", 26, false},
                              {"DATA DO", "VENCIMENTO", "DATA_VENCIMENTO", 22, true},
                              {"DATA DO", "REPASSE", "DATA_REPASSE", 22, true}};
    double resto = w - 70;
    for (const Coluna& c2 : colunas)
        resto -= c2.largura;
    report::Band ch(QStringLiteral("colunas"), BandKind::ColumnHeader, 11);
    ch.add(Element::hline(0, 0.5, w));
    ch.add(Element::label(QStringLiteral("ÓRGÃO-ENTIDADE"), QRectF(0, 1.5, 70, 4)).bold().size(7));
    ch.add(Element::label(QStringLiteral("COMPETÊNCIA"), QRectF(70, 1.5, resto, 4)).bold().size(7));
    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    det.add(Element::memo(QString(), QRectF(0, 0.3, 68, 4), QStringLiteral("FONTE")).size(7));
    double x = 70 + resto;
    for (const Coluna& c2 : colunas) {
        const Align a = c2.data ? Align::Center : Align::Right;
        ch.add(Element::label(QString::fromUtf8(c2.titulo1), QRectF(x, 1.5, c2.largura - 1, 4), a).bold().size(7));
        ch.add(Element::label(QString::fromUtf8(c2.titulo2), QRectF(x, 5.5, c2.largura - 1, 4), a).bold().size(7));
        det.add(Element::column(QString::fromLatin1(c2.campo), QRectF(x, 0.3, c2.largura - 1, 4),
                                c2.data ? QStringLiteral("dd/mm/yyyy") : kMascara, a)
                    .size(7));
        x += c2.largura;
    }
    ch.add(Element::hline(0, 10, w));
    r.addBand(ch);
    r.addBand(det);
    avisoForaDaPatronal(r, t.foraDaPatronal);
    return r;
}

report::DataSource TRptRecolhimentoContribPrevMod2::linhas(const std::vector<recolhimento::LinhaModelo2>& m)
{
    report::DataSource d({QStringLiteral("FONTE"), QStringLiteral("VALOR"), QStringLiteral("RETIDA_DEVIDA"),
                          QStringLiteral("CONTABILIZADA"), QStringLiteral("BENEFICIOS_PAGOS"), QStringLiteral("RECOLHIDA"),
                          QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_REPASSE")});
    for (const auto& l : m) {
        auto data = [](const QDate& x) { return x.isValid() ? report::Value(x) : report::Value(); };
        d.appendRow({l.fonte, moeda(l.valor), moeda(l.retidaDevida), moeda(l.contabilizada), moeda(l.beneficiosPagos),
                     moeda(l.recolhida), data(l.dataVencimento), data(l.dataRepasse)});
    }
    return d;
}

report::Report TrptCriticasRecolhimentoContribPrev::definicao(const CabecalhoPadrao& cab)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait);
    CabecalhoPadrao c = cab;
    c.titulo = QStringLiteral("Relatório de Críticas Contrib. Prev.");
    c.comLogo = false;
    c.comLegendas = false;
    adicionarCabecalhoPadrao(r, c);
    const double w = r.width();
    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 5);
    det.add(Element::memo(QString(), QRectF(0, 0.5, w * 0.55 - 2, 4), QStringLiteral("ERRO")).size(8));
    det.add(Element::memo(QString(), QRectF(w * 0.55, 0.5, w * 0.45, 4), QStringLiteral("DESC_ERRO")).size(8));
    r.addBand(det);
    return r;
}

report::DataSource TrptCriticasRecolhimentoContribPrev::linhas(const std::vector<recolhimento::Critica>& c)
{
    report::DataSource d({QStringLiteral("ERRO"), QStringLiteral("DESC_ERRO")});
    for (const auto& x : c)
        d.appendRow({x.erro.left(100), x.descricao.left(100)});
    return d;
}

} // namespace pension::reports
