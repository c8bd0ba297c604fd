#include "federal/reports/TRptCompRend.h"

namespace federal::reports {

namespace {
namespace comprend_rpt {

const QString kMascara = QStringLiteral("###,###,###,##0.00");

struct Item
{
    const char* texto;
    const char* campo; // null: a fixed "0,00"
};

} // namespace comprend_rpt
} // namespace

report::Report TRptCompRend::definicao(const QString& ano, const report::EntityInfo& rodape)
{
    using namespace report;
    using namespace comprend_rpt;
    Report r;
    r.title = QStringLiteral("Comprovante de Rendimentos");
    r.page = PageSetup::a4(Orientation::Portrait).margins(12, 10, 12, 10);
    const double w = r.width();
    const Font titulo = Font::arial(9, true);
    const Font secao = Font::arial(7.5, true);
    const Font rotulo = Font::arial(6.5);
    const Font valor = Font::arial(8.5);
    const double xValor = w - 38;

    // One statement per page.
    Group g;
    g.name = QStringLiteral("comprovante");
    g.fields = {QStringLiteral("CPF"), QStringLiteral("ID_VINC_DIRF"), QStringLiteral("COD_ENT")};
    g.pageBreakBefore = true;
    r.groups << g;

    Band d(QStringLiteral("comprovante"), BandKind::Detail, 236);
    double y = 0;
    // Heading and year.
    d.add(Element::box(QRectF(0, y, w, 20)));
    d.add(Element::label(QStringLiteral("MINISTÉRIO DA FAZENDA"), QRectF(2, y + 2, 60, 4)).withFont(secao));
    d.add(Element::label(QStringLiteral("Secretaria da Receita Federal do Brasil"), QRectF(2, y + 6.5, 60, 4))
              .withFont(rotulo));
    d.add(Element::label(QStringLiteral("Imposto sobre a Renda da Pessoa Física"), QRectF(2, y + 10.5, 60, 4))
              .withFont(rotulo));
    d.add(Element::label(QStringLiteral("COMPROVANTE DE RENDIMENTOS PAGOS E DE"), QRectF(64, y + 2, w - 66, 5),
                         Align::Center)
              .withFont(titulo));
    d.add(Element::label(QStringLiteral("IMPOSTO SOBRE A RENDA RETIDO NA FONTE"), QRectF(64, y + 7, w - 66, 5),
                         Align::Center)
              .withFont(titulo));
    d.add(Element::label(QStringLiteral("Ano-calendário de ") + ano, QRectF(64, y + 13, w - 66, 5), Align::Center)
              .withFont(titulo)
              .named(QStringLiteral("ano")));
    y += 22;

    const auto cabecalhoSecao = [&](const QString& t, bool emReais) {
        d.add(Element::label(t, QRectF(0, y, w - 30, 4.5)).withFont(secao));
        if (emReais)
            d.add(Element::label(QStringLiteral("Valores em reais"), QRectF(w - 30, y, 30, 4.5), Align::Right)
                      .withFont(rotulo));
        y += 5;
    };
    // A box of captioned cells on one line: caption above, the column or text below.
    struct Celula
    {
        const char* rotulo;
        const char* campo; // null: blank, or the date of printing when `data`
        double largura;
        bool data = false;
    };
    const auto linhaCelulas = [&](std::initializer_list<Celula> celulas) {
        double x = 0;
        for (const Celula& c : celulas) {
            d.add(Element::box(QRectF(x, y, c.largura, 10)));
            d.add(Element::label(QString::fromUtf8(c.rotulo), QRectF(x + 1, y + 0.5, c.largura - 2, 3.5)).withFont(rotulo));
            const QRectF campo(x + 1, y + 4.5, c.largura - 2, 5);
            if (c.campo)
                d.add(Element::column(QString::fromLatin1(c.campo), campo).withFont(valor)
                          .named(QString::fromLatin1(c.campo)));
            else if (c.data)
                d.add(Element::sys(SystemValue::Date, campo).withFont(valor).named(QStringLiteral("data")));
            x += c.largura;
        }
        y += 10;
    };
    // Numbered lines with their amounts.
    const auto linhasValores = [&](std::initializer_list<Item> itens) {
        int n = 0;
        const double alt = 6;
        for (const Item& i : itens) {
            d.add(Element::box(QRectF(0, y, xValor, alt)));
            d.add(Element::box(QRectF(xValor, y, w - xValor, alt)));
            Element t = Element::label(QStringLiteral("%1. ").arg(++n) + QString::fromUtf8(i.texto),
                                       QRectF(1, y + 0.3, xValor - 2, alt - 0.6));
            t.wordWrap = true;
            d.add(t.withFont(rotulo));
            const QRectF v(xValor + 1, y + 0.8, w - xValor - 2, alt - 1.6);
            if (i.campo)
                d.add(Element::column(QString::fromLatin1(i.campo), v, kMascara, Align::Right).withFont(valor)
                          .named(QString::fromLatin1(i.campo)));
            else
                d.add(Element::label(QStringLiteral("0,00"), v, Align::Right).withFont(valor));
            y += alt;
        }
        y += 2;
    };

    cabecalhoSecao(QStringLiteral("1. FONTE PAGADORA PESSOA JURÍDICA"), false);
    linhaCelulas({{"CNPJ", "INSCRICAO", 50}, {"Nome Empresarial", "RAZAO_SOCIAL", w - 50}});
    y += 2;
    cabecalhoSecao(QStringLiteral("2. PESSOA FÍSICA BENEFICIÁRIA DOS RENDIMENTOS"), false);
    linhaCelulas({{"CPF", "CPF", 50}, {"Nome Completo", "NOME", w - 50}});
    linhaCelulas({{"Natureza do Rendimento", "NAT_REND", w}});
    y += 2;
    cabecalhoSecao(QStringLiteral("3. RENDIMENTOS TRIBUTÁVEIS, DEDUÇÕES E IMPOSTO SOBRE A RENDA RETIDO NA FONTE"), true);
    linhasValores({{"Total dos rendimentos (inclusive férias)", "RENDIMENTOS"},
                   {"Contribuição previdenciária oficial", "PREV_OFIC"},
                   {"Contribuições a entidades de previdência complementar e a fundos de aposentadoria programada "
                    "individual (Fapi)",
                    nullptr},
                   {"Pensão alimentícia", "PENSAO"},
                   {"Imposto sobre a renda retido na fonte", "DESC_RETIDO"}});
    cabecalhoSecao(QStringLiteral("4. RENDIMENTOS ISENTOS E NÃO TRIBUTÁVEIS"), true);
    linhasValores({{"Parcela isenta dos proventos de aposentadoria, reserva remunerada, reforma e pensão (65 anos ou "
                    "mais)",
                    "DED_APON"},
                   {"Diárias e ajudas de custo", nullptr},
                   {"Pensão e proventos de aposentadoria ou reforma por moléstia grave; proventos de aposentadoria ou "
                    "reforma por acidente em serviço",
                    nullptr},
                   {"Lucros e dividendos pagos por pessoa jurídica", nullptr},
                   {"Valores pagos ao titular ou sócio da microempresa ou empresa de pequeno porte, exceto pró-labore, "
                    "aluguéis ou serviços prestados",
                    nullptr},
                   {"Indenizações por rescisão de contrato de trabalho, inclusive a título de PDV, e por acidente de "
                    "trabalho",
                    nullptr},
                   {"Outros", nullptr}});
    cabecalhoSecao(QStringLiteral("5. RENDIMENTOS SUJEITOS À TRIBUTAÇÃO EXCLUSIVA (RENDIMENTO LÍQUIDO)"), true);
    linhasValores({{"Décimo terceiro salário", "DECIMO_LIQUIDO"}, {"Outros", nullptr}});
    cabecalhoSecao(QStringLiteral("6. RESPONSÁVEL PELAS INFORMAÇÕES"), false);
    linhaCelulas({{"Nome", nullptr, w - 90}, {"Data", nullptr, 30, true}, {"Assinatura", nullptr, 60}});
    d.height = y + 1;
    r.addBand(d);

    Band pe(QStringLiteral("rodape"), BandKind::PageFooter, 10);
    pe.add(Element::hline(0, 0.5, w, 0.1));
    pe.add(Element::label(rodape.address, QRectF(0, 1.5, w, 4), Align::Center).withFont(rotulo)
               .named(QStringLiteral("endereco")));
    pe.add(Element::label(rodape.name, QRectF(0, 5.5, w, 4), Align::Center).withFont(rotulo)
               .named(QStringLiteral("razaoSocial")));
    r.addBand(pe);
    return r;
}

report::Document TRptCompRend::documento(const QString& ano, const report::EntityInfo& rodape,
                                         const report::DataSource& linhas, const report::Progress* progresso)
{
    return report::layout(definicao(ano, rodape), linhas, progresso, report::PageStorage::TemporaryFile);
}

} // namespace federal::reports
