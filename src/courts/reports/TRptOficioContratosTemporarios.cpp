#include "courts/reports/TRptOficioContratosTemporarios.h"

#include "platform/report/Format.h"

namespace courts::oficio::reports {

namespace {

const QString kMascara = QStringLiteral("###,###,##0.00");

const QStringList kColunas = {
    QStringLiteral("CD_ORGAO"),    QStringLiteral("ORDEM"),        QStringLiteral("NOME"),
    QStringLiteral("CPF"),         QStringLiteral("CARGO"),        QStringLiteral("FUNCAO_LOTA"),
    QStringLiteral("VIGENCIA"),    QStringLiteral("NRCONTRATO"),   QStringLiteral("REMUNERACAO"),
    QStringLiteral("CARGO_REM"),   QStringLiteral("INSS"),         QStringLiteral("TEXTO"),
    QStringLiteral("NUMERO_OFICIO")};

struct Coluna
{
    const char* titulo; // the title's lines, separated by '\n'
    const char* campo;  // empty: nothing printed
    double largura;
    bool direita;
    bool memo;          // grows with its text
};

// The monthly and the four-month lists, left to right, in millimetres.
const Coluna kMensal[] = {
    {"Nº \nOrdem", "ORDEM", 14, false, false},
    {"Nome", "NOME", 72, false, false},
    {"CPF/MF", "CPF", 26, false, false},
    {"Função", "CARGO", 46, false, false},
    {"Nº da \nPasta/\nDiretório", "", 22, false, false},
    {"Nº do \nContrato", "NRCONTRATO", 25, false, false},
    {" Remunera-\nção\nMensal", "REMUNERACAO", 24, true, false},
    {" Cargo e Remuneração \ndo Paradigma", "CARGO_REM", 0, false, true},
};
const Coluna kQuad[] = {
    {"Nº \nOrdem", "ORDEM", 12, false, false},
    {"Nome", "NOME", 50, false, true},
    {"CPF/MF", "CPF", 24, false, false},
    {"Função\nLotação", "FUNCAO_LOTA", 44, false, true},
    {"Vigência\nContratual", "VIGENCIA", 22, false, true},
    {"Nº do \nContrato", "NRCONTRATO", 24, false, false},
    {" Remunera-\nção\nMensal", "REMUNERACAO", 22, true, false},
    {" Cargo e Remuneração \ndo Paradigma", "CARGO_REM", 42, false, true},
    {"Despesas com encargos\nprevidenciarios do\ncontratante e \ndo contratado", "INSS", 0, true, false},
};

report::Value texto(const QString& s) { return s; }

} // namespace

report::DataSource TRptOficioContratosTemporarios::dados(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o,
                                                         const std::vector<LinhaOficio>& linhas)
{
    report::DataSource d(kColunas);
    BuscaOrdenador busca(c);
    int contador = o.contador;
    int ordem = 0;
    QString textoCarta, numero;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const LinhaOficio& l = linhas[i];
        // A new managing unit starts a letter: its officer, its number, the list from 1.
        if (i == 0 || l.cdOrgao != linhas[i - 1].cdOrgao) {
            ordem = 0;
            numero = numeroOficio(contador, o.caracteresFixos);
            if (contador > 0)
                ++contador;
            textoCarta = textoOficio(o, l, busca.buscar(l.cpfOrdenador), numero);
        }
        ++ordem;
        const QString salario = report::formatNumber(l.salarioBase, kMascara);
        std::vector<report::Value> row(std::size_t(kColunas.size()));
        row[0] = texto(l.cdOrgao);
        row[1] = std::int64_t(ordem);
        row[2] = texto(l.nome);
        row[3] = texto(l.cpf);
        row[4] = texto(l.cargo);
        row[5] = texto(l.cargo + QStringLiteral("/\n") + l.setor);
        row[6] = texto(dataVigencia(l.inicio) + QStringLiteral("\nà\n") + dataVigencia(l.fim));
        row[7] = texto(l.nrContrato);
        row[8] = l.remuneracao;
        row[9] = texto(l.cargo + u'\n' + salario);
        if (l.inss)
            row[10] = *l.inss;
        row[11] = texto(textoCarta);
        row[12] = texto(numero);
        d.appendRow(std::move(row));
    }
    return d;
}

report::Report TRptOficioContratosTemporarios::definicao(TipoOficio tipo, const QString& localEData)
{
    using namespace report;
    const bool mensal = tipo == TipoOficio::Mensal;
    Report r;
    r.title = QStringLiteral("Ofício de Contratações Temporárias");
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 10, 10, 10);
    const double w = r.width();
    const Font corpo = Font::courier(8);
    const Font titulo = Font::courier(7, true);

    Group g;
    g.name = mensal ? QStringLiteral("RLGMensal") : QStringLiteral("RLGQuad");
    g.fields = {QStringLiteral("CD_ORGAO")};
    g.pageBreakBefore = true;
    r.groups << g;

    Band carta(mensal ? QStringLiteral("RLBTextoMensal") : QStringLiteral("RLBTextoQuad"), BandKind::GroupHeader, 14, 0);
    Element memo = Element::memo(QString(), QRectF(0, 2, w, 8), QStringLiteral("TEXTO")).withFont(Font::courier(10));
    memo.align = Align::Justify;
    memo.named(mensal ? QStringLiteral("RLMTexto") : QStringLiteral("RLMTexto2"));
    carta.add(memo);
    r.addBand(carta);

    const Coluna* colunas = mensal ? kMensal : kQuad;
    const int n = mensal ? int(std::size(kMensal)) : int(std::size(kQuad));
    Band cab(QStringLiteral("RLBTitulos"), BandKind::ColumnHeader, 14, 0);
    cab.repeatOnNewPage = true;
    Band det(QStringLiteral("RLBDetalhe"), BandKind::Detail, mensal ? 7.5 : 4.5);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        const Coluna& k = colunas[i];
        const double lw = k.largura > 0 ? k.largura : w - x;
        const QRectF rt(x, 0.5, lw - 1, 12);
        Element t = Element::memo(QString::fromUtf8(k.titulo), rt).withFont(titulo);
        t.autoGrow = false;
        t.align = k.direita ? Align::Right : Align::Left;
        cab.add(t);
        const QString campo = QString::fromLatin1(k.campo);
        if (!campo.isEmpty()) {
            const QRectF rd(x, 0.5, lw - 1, 3.5);
            const QString mascara =
                campo == u"REMUNERACAO" || campo == u"INSS" ? kMascara : QString();
            Element e = k.memo ? Element::memo(QString(), rd, campo)
                               : Element::column(campo, rd, mascara, k.direita ? Align::Right : Align::Left);
            det.add(e.withFont(corpo));
        }
        x += lw;
    }
    cab.add(Element::hline(0, 13.5, w));
    r.addBand(cab);
    r.addBand(det);

    Band declaracao(QStringLiteral("RLBDeclaracao"), BandKind::GroupFooter, 14, 0);
    declaracao.add(Element::hline(0, 0.5, w));
    Element dec = Element::memo(kDeclaracaoOficio, QRectF(0, 4, w, 8)).withFont(Font::courier(10));
    dec.align = Align::Justify;
    declaracao.add(dec);
    r.addBand(declaracao);

    Band assinatura(QStringLiteral("RLBAssinatura"), BandKind::GroupFooter, 36, 0);
    assinatura.add(Element::label(localEData, QRectF(0, 4, w, 5), Align::Center).withFont(Font::courier(10)));
    assinatura.add(Element::label(QString(60, u'_'), QRectF(0, 22, w, 5), Align::Center).withFont(Font::courier(10)));
    assinatura.add(Element::label(QStringLiteral("ASSINATURA DO ORDENADOR DE DESPESAS RESPONSÁVEL"),
                                  QRectF(0, 27, w, 5), Align::Center)
                       .withFont(Font::courier(10, true)));
    r.addBand(assinatura);
    return r;
}

report::Document TRptOficioContratosTemporarios::documento(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o,
                                                           const std::vector<LinhaOficio>& linhas, const QDate& hoje)
{
    const report::DataSource d = dados(c, o, linhas);
    return report::layout(definicao(o.tipo, localEData(c, hoje)), d);
}

} // namespace courts::oficio::reports
