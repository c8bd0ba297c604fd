#include "access/reports/TRptAlteracoesFolha.h"

namespace acesso {

report::Report TRptAlteracoesFolha::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("LOG DE ALTERAÇÕES");
    fo.dateTime = true;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);

    const double w = r.width();
    const Font titulo = Font::arial(7, true);
    const Font valor = Font::arial(8);
    const Font negrito = Font::arial(8, true);

    Group usuario;
    usuario.name = QStringLiteral("usuario");
    usuario.fields = QStringList{QStringLiteral("USER_FOLHA")};
    r.groups << usuario;
    Group alteracao;
    alteracao.name = QStringLiteral("alteracao");
    alteracao.fields = QStringList{QStringLiteral("USER_FOLHA"), QStringLiteral("SYSTIME"), QStringLiteral("OPERACAO"),
                                   QStringLiteral("PK")};
    alteracao.keepTogether = true;
    r.groups << alteracao;

    Band gu(QStringLiteral("usuarioHeader"), BandKind::GroupHeader, 8, 0);
    gu.repeatOnNewPage = true;
    gu.add(Element::box(QRectF(0, 1.5, w, 5.5), 0.2, QColor(215, 215, 215)));
    gu.add(Element::label(QStringLiteral("Usuário:"), QRectF(2, 2.2, 16, 4.5)).withFont(Font::arial(9, true)));
    gu.add(Element::column(QStringLiteral("USER_FOLHA"), QRectF(18, 2.2, 120, 4.5)).withFont(Font::arial(9, true)));
    r.addBand(gu);

    struct Coluna
    {
        const char* titulo;
        double x;
        double largura;
    };
    const Coluna cols[] = {{"Matrícula", 2, 17},  {"Nome", 20, 62},       {"Evento", 83, 64},   {"ANO/MES", 148, 16},
                           {"Tipo Folha", 165, 15}, {"Data/Hora", 181, 31}, {"Operação", 213, 22}, {"Chave", 236, 20}};
    Band ga(QStringLiteral("alteracaoHeader"), BandKind::GroupHeader, 10.5, 1);
    ga.add(Element::box(QRectF(0, 1, w, 9), 0.2, QColor(245, 245, 245)));
    for (const Coluna& c : cols)
        ga.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x, 1.4, c.largura, 3.5)).withFont(titulo));
    const double y = 5.2;
    ga.add(Element::column(QStringLiteral("MATRICULA"), QRectF(cols[0].x, y, cols[0].largura, 4)).withFont(valor));
    ga.add(Element::column(QStringLiteral("NOME"), QRectF(cols[1].x, y, cols[1].largura, 4)).withFont(valor));
    ga.add(Element::column(QStringLiteral("NOME_EVENTO"), QRectF(cols[2].x, y, cols[2].largura, 4)).withFont(valor));
    ga.add(Element::expr(
               [](const DataSource& d, int row) {
                   return Value(keyText(d.value(row, QStringLiteral("ANO"))) + QStringLiteral("/")
                                + keyText(d.value(row, QStringLiteral("MES"))));
               },
               QRectF(cols[3].x, y, cols[3].largura, 4))
               .withFont(valor));
    ga.add(Element::column(QStringLiteral("TIPOFOLHA"), QRectF(cols[4].x, y, cols[4].largura, 4)).withFont(valor));
    ga.add(Element::column(QStringLiteral("SYSTIME"), QRectF(cols[5].x, y, cols[5].largura, 4),
                           QStringLiteral("dd/mm/yyyy hh:nn:ss"))
               .withFont(valor));
    ga.add(Element::column(QStringLiteral("OPERACAO"), QRectF(cols[6].x, y, cols[6].largura, 4)).withFont(negrito));
    ga.add(Element::column(QStringLiteral("PK"), QRectF(cols[7].x, y, cols[7].largura, 4)).withFont(valor));
    r.addBand(ga);

    // Values can be long (a unit's code and name): they wrap and the line grows.
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::label(QStringLiteral("Campo:"), QRectF(6, 0.4, 13, 4)).withFont(titulo));
    det.add(Element::column(QStringLiteral("CAMPO_NOME"), QRectF(19, 0.3, 52, 4)).withFont(valor));
    det.add(Element::label(QStringLiteral("Valor Antigo:"), QRectF(73, 0.4, 20, 4)).withFont(titulo));
    Element antigo = Element::column(QStringLiteral("OLD_VALUE"), QRectF(93, 0.3, 80, 4)).withFont(valor);
    antigo.wordWrap = true;
    antigo.autoGrow = true;
    det.add(antigo);
    det.add(Element::label(QStringLiteral("Valor Novo:"), QRectF(176, 0.4, 18, 4)).withFont(titulo));
    Element novo = Element::column(QStringLiteral("NEW_VALUE"), QRectF(194, 0.3, w - 194, 4)).withFont(valor);
    novo.wordWrap = true;
    novo.autoGrow = true;
    det.add(novo);
    r.addBand(det);

    Band fa(QStringLiteral("alteracaoFooter"), BandKind::GroupFooter, 1.5, 1);
    r.addBand(fa);
    return r;
}

} // namespace acesso
