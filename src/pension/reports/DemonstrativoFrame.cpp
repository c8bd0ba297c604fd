#include "pension/reports/DemonstrativoFrame.h"

namespace pension::reports {

namespace {
namespace moldura_impl {

using report::Align;
using report::BandKind;
using report::Element;
using report::Font;

QString ouTodos(const QString& v, const QString& todos)
{
    return v.trimmed().isEmpty() ? todos : v.trimmed();
}

} // namespace moldura_impl
} // namespace

QStringList linhasVinculos(const QStringList& entradas, int largura)
{
    QStringList linhas;
    QString linha;
    int n = 0;
    for (const QString& e : entradas) {
        linha += QLatin1Char(' ') + e.left(20).leftJustified(largura, u' ');
        if (++n == 3) {
            linhas << linha;
            linha.clear();
            n = 0;
        }
    }
    if (n > 0)
        linhas << linha;
    return linhas;
}

void adicionarMolduraDemonstrativo(report::Report& r, const CabecalhoDemonstrativo& c)
{
    using namespace moldura_impl;
    const double w = r.width();
    r.title = QStringLiteral("DEMONSTRATIVO Nº") + c.numero;
    r.operatorName = c.usuario;

    const bool filtrosVisiveis = c.somenteFixos || c.mostraFiltros;
    report::Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 52);
    if (!c.logo.isEmpty())
        cab.add(Element::image(QRectF(0, 1, 24, 20), c.logo).named(QStringLiteral("logo")));
    const double x = 27;
    cab.add(Element::label(QStringLiteral("CLIENTE:"), QRectF(x, 1, 22, 4.5)).bold());
    cab.add(Element::label(c.entidade, QRectF(x + 22, 1, w - x - 75, 4.5)).named(QStringLiteral("cliente")));
    cab.add(Element::label(QStringLiteral("SISTEMA:"), QRectF(x, 6, 22, 4.5)).bold());
    cab.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(x + 22, 6, 80, 4.5)));
    cab.add(Element::label(QStringLiteral("RELATÓRIO:"), QRectF(x, 11, 22, 4.5)).bold());
    cab.add(Element::label(QStringLiteral("DEMONSTRATIVO Nº") + c.numero, QRectF(x + 22, 11, 80, 4.5))
                .named(QStringLiteral("relatorio")));
    cab.add(Element::sys(report::SystemValue::PageOfPages, QRectF(w - 50, 1, 50, 4.5), Align::Right));
    if (c.somenteFixos || c.dataHora) {
        Element dh = Element::sys(report::SystemValue::DateTime, QRectF(w - 60, 6, 60, 4.5), Align::Right);
        dh.text = QStringLiteral("Data/Hora: ");
        cab.add(dh.named(QStringLiteral("dataHora")));
    }
    cab.add(Element::label(QStringLiteral("Usuário: ") + c.usuario, QRectF(w - 60, 11, 60, 4.5), Align::Right)
                .named(QStringLiteral("usuario")));

    // The six structure filters, emptied (titles and values) when the filters are not shown.
    struct Linha
    {
        const char* titulo;
        QString valor;
        const char* todos;
    };
    const Linha linhas[] = {{"ÓRGÃO:", c.orgao, "TODOS"}, {"FONTE:", c.fonte, "TODAS"},
                            {"DEPTO:", c.depto, "TODOS"}, {"SETOR:", c.setor, "TODOS"},
                            {"LOTAÇÃO:", c.lotacao, "TODAS"}, {"CARGO:", c.cargo, "TODOS"}};
    double y = 17;
    for (const Linha& l : linhas) {
        const bool mostra = !c.somenteFixos && c.mostraFiltros;
        cab.add(Element::label(mostra ? QString::fromUtf8(l.titulo) : QString(), QRectF(x, y, 22, 4)).size(7).bold());
        cab.add(Element::label(mostra ? ouTodos(l.valor, QString::fromLatin1(l.todos)) : QString(),
                               QRectF(x + 22, y, w - x - 22, 4))
                    .size(7));
        y += 4;
    }
    cab.add(Element::hline(0, y + 1, w));
    // Title band: competence, type, emission, regime.
    y += 2;
    QString competencia = c.mes.isEmpty() && c.ano.isEmpty() ? QString() : c.mes + QStringLiteral(" de ") + c.ano;
    cab.add(Element::label(QStringLiteral("Competência: ") + competencia, QRectF(0, y, 60, 4.5)).bold());
    cab.add(Element::label(QStringLiteral("Tipo: ") + c.tipo, QRectF(62, y, 50, 4.5)).bold());
    cab.add(Element::label(QStringLiteral("Emissão: ") + c.emissao, QRectF(114, y, 40, 4.5)).bold());
    if (c.comRegime)
        cab.add(Element::label(QStringLiteral("Regime: ") + c.regime, QRectF(156, y, w - 156, 4.5))
                    .bold()
                    .named(QStringLiteral("RLLREGIME")));
    cab.height = y + 6;
    r.addBand(cab);

    if (filtrosVisiveis) {
        const QStringList filtros = c.somenteFixos ? QStringList() : c.filtros;
        if (c.somenteFixos || !filtros.isEmpty()) {
            report::Band f(QStringLiteral("filtros"), BandKind::Title, 5 + 3.5 * double(filtros.size()));
            f.add(Element::label(QStringLiteral("FILTROS:"), QRectF(0, 0, 30, 4)).bold());
            double fy = 4.5;
            for (const QString& l : filtros) {
                f.add(Element::label(l, QRectF(2, fy, w - 2, 3.5)).withFont(Font::courier(7)));
                fy += 3.5;
            }
            r.addBand(f);
        }
        const QStringList vinc = c.somenteFixos ? QStringList() : linhasVinculos(c.vinculos, c.larguraVinculo);
        report::Band v(QStringLiteral("vinculos"), BandKind::Title, 5 + 3.5 * double(vinc.size()));
        v.add(Element::label(QStringLiteral("VÍNCULOS:"), QRectF(0, 0, 30, 4)).bold());
        double vy = 4.5;
        for (const QString& l : vinc) {
            v.add(Element::label(l, QRectF(2, vy, w - 2, 3.5)).withFont(Font::courier(7)));
            vy += 3.5;
        }
        r.addBand(v);
    }

    report::Band rod(QStringLiteral("rodape"), BandKind::PageFooter, c.endereco.isEmpty() ? 6 : 10);
    rod.add(Element::hline(0, 0.5, w));
    rod.add(Element::label(c.entidade, QRectF(0, 1, w, 4.5), Align::Center).bold().named(QStringLiteral("entidade")));
    if (!c.endereco.isEmpty())
        rod.add(Element::label(c.endereco, QRectF(0, 5.5, w, 4), Align::Center).size(7));
    r.addBand(rod);
}

} // namespace pension::reports
