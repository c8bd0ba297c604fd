#include "access/reports/TRptProdutividade.h"

#include "data/reports/EntidadeRelatorio.h"

namespace acesso {

namespace {
namespace produtividade_impl {

const QString kTitulo = QStringLiteral("PRODUTIVIDADE");

} // namespace produtividade_impl
} // namespace

const std::vector<TelaProdutividade>& telasProdutividade()
{
    static const std::vector<TelaProdutividade> telas = {
        {QStringLiteral("Cadastros de Funcionários"), QStringLiteral("CADFUNC"), QStringLiteral("CADASTRO DE FUNCIONÁRIOS")},
        {QStringLiteral("Desativações de Funcionários"), QStringLiteral("DSTVFUNC"),
         QStringLiteral("DESATIVAÇÃO DE FUNCIONÁRIOS")},
        {QStringLiteral("Vínculos de Funcionários"), QStringLiteral("VINCFUNC"), QStringLiteral("VÍNCULOS DE FUNCIONÁRIOS")},
        {QStringLiteral("Emissões de Fichas Financeiras"), QStringLiteral("FICHAFINA"),
         QStringLiteral("EMISSÕES DE FICHA FINANCEIRA")},
        {QStringLiteral("Emissões de Fichas Funcionais"), QStringLiteral("FICHAFUNC"),
         QStringLiteral("EMISSÕES DE FICHA FUNCIONAL")},
        {QStringLiteral("Emissões de Contracheques"), QStringLiteral("EMICONTC"), QStringLiteral("EMISSÕES DE CONTRACHEQUES")},
        {QStringLiteral("Emissões de Resumo de Folha Por Setor"), QStringLiteral("RESSETOR"),
         QStringLiteral("EMISSÕES DE RESUMO DE FOLHA POR SETOR")},
        {QStringLiteral("Emissões de Resumo de Folha Analítico"), QStringLiteral("RESGERAL"),
         QStringLiteral("EMISSÕES DE RESUMO DE FOLHA ANALÍTICO")},
        {QStringLiteral("Emissões de Remessas - Banco do Brasil S.A."), QStringLiteral("REMPAGBB"),
         QStringLiteral("REMESSAS - BANCO DO BRASIL S.A.")},
        {QStringLiteral("Emissões de Remessas - Banco Bradesco S.A."), QStringLiteral("REMPAGBDSC"),
         QStringLiteral("REMESSAS - BANCO BRADESCO S.A.")},
        {QStringLiteral("Emissões de Remessas - Caixa Econômica Federal"), QStringLiteral("REMPAGCX"),
         QStringLiteral("REMESSAS - CAIXA ECONÔMICA FEDERAL")},
        {QStringLiteral("Emissões de Remessas - HSBC Bank Brasil S.A."), QStringLiteral("REMPAGHSBC"),
         QStringLiteral("REMESSAS - HSBC BANK BRASIL S.A.")},
        {QStringLiteral("Emissões de Remessas - Banco do Estado do Pará S.A."), QStringLiteral("REMPAGBPARA"),
         QStringLiteral("REMESSAS - BANCO DO ESTADO DO PARÁ S.A.")},
        {QStringLiteral("Movimentações da Folha de Pagamento"), QStringLiteral("MOVFOLHA"),
         QStringLiteral("MOVIMENTAÇÕES DA FOLHA DE PAGAMENTO")},
        {QStringLiteral("Pagamento em Banco"), QStringLiteral("PAGBANCO"), QStringLiteral("PAGAMENTO EM BANCO")},
    };
    return telas;
}

const std::vector<TipoProdutividade>& tiposProdutividade()
{
    static const std::vector<TipoProdutividade> tipos = {
        {QStringLiteral("Edição"), QStringLiteral("EDICAO"), QStringLiteral("EDIÇÕES"), QStringLiteral("EDICOES")},
        {QStringLiteral("Exclusão"), QStringLiteral("EXCLUSAO"), QStringLiteral("EXCLUSÕES"), QStringLiteral("EXCLUSOES")},
        {QStringLiteral("Inclusão"), QStringLiteral("INSERCAO"), QStringLiteral("INCLUSÕES"), QStringLiteral("INCLUSOES")},
        {QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), QStringLiteral("EMISSÕES"), QStringLiteral("EMISSOES")},
        {QStringLiteral("Desativação"), QStringLiteral("DESATIVACAO"), QStringLiteral("DESATIVAÇÕES"),
         QStringLiteral("DESATIVACOES")},
    };
    return tipos;
}

QString telaImpressa(const QString& destino)
{
    const QString codigo = destino.trimmed();
    for (const TelaProdutividade& t : telasProdutividade())
        if (t.destino == codigo)
            return t.impresso;
    return codigo;
}

ConsultaProdutividade consultaProdutividade(const FiltroProdutividade& f)
{
    ConsultaProdutividade c;
    // SUM and the grouping without QTD: two rows of the same day, operator,
    // screen and kind are one line with both counts, never one count lost.
    c.sql = QStringLiteral("SELECT DATACAD, USUARIO, DESTINO, TIPO, SUM(QTD) AS QTD FROM CONTAGEM WHERE ");
    if (!f.usuario.isEmpty()) {
        c.sql += QStringLiteral("USUARIO = :USUARIO AND ");
        c.params.emplace_back(QStringLiteral("USUARIO"), f.usuario);
    }
    if (f.inicio.isValid() && f.fim.isValid()) {
        c.sql += QStringLiteral("DATACAD BETWEEN :INICIO AND :FIM AND ");
        c.params.emplace_back(QStringLiteral("INICIO"), f.inicio);
        c.params.emplace_back(QStringLiteral("FIM"), f.fim);
    }
    if (!f.destino.isEmpty()) {
        c.sql += QStringLiteral("DESTINO = :DESTINO AND ");
        c.params.emplace_back(QStringLiteral("DESTINO"), f.destino);
    }
    if (!f.tipo.isEmpty()) {
        c.sql += QStringLiteral("TIPO = :TIPO AND ");
        c.params.emplace_back(QStringLiteral("TIPO"), f.tipo);
    }
    if (!f.mes.isEmpty()) {
        c.sql += QStringLiteral("MES = :MES AND ");
        c.params.emplace_back(QStringLiteral("MES"), f.mes);
    } else {
        c.sql += QStringLiteral("MES IN ('01','02','03','04','05','06','07','08','09','10','11','12') AND ");
    }
    c.sql += QStringLiteral("ANO = :ANO GROUP BY DATACAD, USUARIO, DESTINO, TIPO ORDER BY DATACAD, USUARIO, DESTINO, TIPO");
    c.params.emplace_back(QStringLiteral("ANO"), f.ano);
    return c;
}

QStringList TRptProdutividade::colunas()
{
    QStringList c{QStringLiteral("DATACAD"), QStringLiteral("USUARIO"), QStringLiteral("DESTINO"), QStringLiteral("TELA"),
                  QStringLiteral("TIPO")};
    for (const TipoProdutividade& t : tiposProdutividade())
        c << t.coluna;
    return c;
}

report::DataSource TRptProdutividade::linhas(FuncaoGeral::QryTemp& q)
{
    report::DataSource rows(colunas());
    while (q.next()) {
        const QString destino = q.value(QStringLiteral("DESTINO")).toString().trimmed();
        const QString tipo = q.value(QStringLiteral("TIPO")).toString().trimmed();
        std::vector<report::Value> v{data::valorRelatorio(q.value(QStringLiteral("DATACAD"))),
                                     data::valorRelatorio(q.value(QStringLiteral("USUARIO"))), destino, telaImpressa(destino),
                                     tipo};
        // The count goes under the column of its kind only; a kind outside
        // the five has no column to print in.
        for (const TipoProdutividade& t : tiposProdutividade())
            v.push_back(t.codigo == tipo ? report::Value(q.value(QStringLiteral("QTD")).toCurrency()) : report::Value());
        rows.appendRow(std::move(v));
    }
    return rows;
}

report::Report TRptProdutividade::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = produtividade_impl::kTitulo;
    fo.dateTime = false;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);

    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    const int nTipos = int(tiposProdutividade().size());
    const double larguraQtd = 24;
    const double passoQtd = 25;
    const double inicioQtd = w - 1 - (nTipos - 1) * passoQtd - larguraQtd;
    const double xData = 1, xUsuario = 24, xTela = 52;
    const double larguraTela = inicioQtd - xTela - 2;

    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cab.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("DATA"), QRectF(xData, 1.5, 20, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("USUÁRIO"), QRectF(xUsuario, 1.5, 26, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("TELA DE ATIVIDADE"), QRectF(xTela, 1.5, larguraTela, 4)).withFont(titulo));
    for (int i = 0; i < nTipos; ++i) {
        const TipoProdutividade& t = tiposProdutividade()[std::size_t(i)];
        cab.add(Element::label(t.titulo, QRectF(inicioQtd + i * passoQtd, 1.5, larguraQtd, 4), Align::Right)
                    .withFont(titulo)
                    .named(QStringLiteral("titulo_") + t.coluna));
    }
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("DATACAD"), QRectF(xData, 0.3, 21, 4), QStringLiteral("dd/mm/yyyy")).withFont(corpo));
    det.add(Element::column(QStringLiteral("USUARIO"), QRectF(xUsuario, 0.3, 26, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("TELA"), QRectF(xTela, 0.3, larguraTela, 4)).withFont(corpo));
    for (int i = 0; i < nTipos; ++i) {
        const TipoProdutividade& t = tiposProdutividade()[std::size_t(i)];
        det.add(Element::column(t.coluna, QRectF(inicioQtd + i * passoQtd, 0.3, larguraQtd, 4), QStringLiteral("#,##0"),
                                Align::Right)
                    .withFont(corpo)
                    .named(QStringLiteral("qtd_") + t.coluna));
        // A column with no count sums to zero, not to an empty total.
        Aggregate a;
        a.name = QStringLiteral("total_") + t.coluna;
        const QString coluna = t.coluna;
        a.expression = [coluna](const DataSource& d, int row) {
            const Value& v = d.value(row, coluna);
            return isNull(v) ? Value(sys::Currency()) : v;
        };
        r.aggregates << a;
    }
    // Every other line lightly shaded, so a count is read on its own line.
    det.beforePrint = [](PrintContext& c) { c.band->background = c.row % 2 ? QColor(242, 242, 242) : QColor(); };
    r.addBand(det);

    Band tot(QStringLiteral("summary"), BandKind::Summary, 8);
    tot.add(Element::hline(0, 0.8, w, 0.4));
    tot.add(Element::label(QStringLiteral("TOTAL"), QRectF(xData, 2, 40, 4.5)).withFont(Font::arial(9, true)));
    for (int i = 0; i < nTipos; ++i) {
        const TipoProdutividade& t = tiposProdutividade()[std::size_t(i)];
        tot.add(Element::sum(QStringLiteral("total_") + t.coluna, QRectF(inicioQtd + i * passoQtd, 2, larguraQtd, 4.5),
                             QStringLiteral("#,##0"))
                    .withFont(Font::arial(9, true))
                    .named(QStringLiteral("total_") + t.coluna));
    }
    r.addBand(tot);
    return r;
}

} // namespace acesso
