/*
 * Builds and shows an attendance sheet for one month, starting from the form's OK. BTNOKClick
 * checks the month and year, collects the choices with opcoes() and hands them to
 * documentoFreqIndv. That function reads the holidays, builds the page definition, runs the bond
 * query and lays the two out together. The query and the definition share only the options: the
 * first decides who gets a page, the second what the page says. The definition's row functions
 * find their values by column name, so those names must match the list given to the cursor.
 */
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/frequencia/GradeFrequencia.h"
#include "reports/employees/reports/FichaFrequenciaComum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace reports_employees {

namespace freq_indv_impl {

// Reads a cell by column name and turns it into text, so the row functions below can join codes
// and names without caring about the column's type.
QString texto(const report::DataSource& d, int row, const char* coluna)
{
    const report::Value& v = d.value(row, QString::fromLatin1(coluna));
    return report::formatValue(v);
}

} // namespace freq_indv_impl

// Returns an empty string when both values are usable. Only the first two characters of the month
// count, so "03 - Março" gives 3, while a blank entry fails the conversion. The year must have
// four characters after trimming and convert to an integer: "2024" passes, "24" is refused.
QString validarMesAnoFrequencia(const QString& ano, const QString& mes)
{
    bool okMes = false;
    const int m = mes.left(2).toInt(&okMes);
    bool okAno = false;
    ano.trimmed().toInt(&okAno);
    if (!okMes || m < 1 || m > 12 || ano.trimmed().size() != 4 || !okAno)
        return QStringLiteral("Preencha o mês e ano ano corretamente");
    return {};
}

// Takes the common employee selection, cuts off its ordering, adds the condition on pay rows and
// puts the ordering back. The caller must have validated ano and mes, since they are formatted
// here without a check.
data::ConsultaSelecao consultaFreqIndv(const OpcoesFreqIndv& o)
{
    data::SelecaoFuncionariosEscolhas s;
    s.base = o.base;
    // The competence goes in below, over pay rows of any payroll type.
    s.base.ano.clear();
    s.base.mes.clear();
    s.base.tipoFolha.clear();
    // The budget-unit list of the advanced page does not apply to the sheet.
    s.base.listaUO = {};
    s.banco = o.banco;
    s.ordem = QStringLiteral("1");
    data::ConsultaSelecao c = data::selecaoFuncionarios(s);
    // Must use the same key the query was built with, because the length of this text decides how
    // much is cut off below.
    const QString ordem = data::ordemSelecaoFuncionarios(s.ordem);
    // Relies on the ordering being the very end of the SQL. If selecaoFuncionarios ever added text
    // after it, this cut would damage the statement.
    c.sql.chop(ordem.size());
    // Zero padding keeps the text at six characters, which the slices below depend on: year 2024
    // and month 3 give "202403", later split into "2024" and "03".
    QString comp = QStringLiteral("%1%2").arg(o.ano, 4, 10, QLatin1Char('0')).arg(o.mes, 2, 10, QLatin1Char('0'));
    if (!o.compAtual)
        comp = FuncaoGeral::CompAnterior(comp);
    // EXISTS keeps a bond to a single row even when it has several pay rows in the month; a plain
    // join would print its sheet once per pay row.
    c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM FOLHA FQ WHERE FQ.MATRICULA = VF.MATRICULA "
                            "AND FQ.ANO_REF = :FQ_ANO AND FQ.MES_REF = :FQ_MES)") +
             ordem;
    c.params.emplace_back(QStringLiteral("FQ_ANO"), db::Value(comp.left(4)));
    c.params.emplace_back(QStringLiteral("FQ_MES"), db::Value(comp.mid(4, 2)));
    return c;
}

// Fixed texts are resolved here, while the bond's own fields are resolved row by row during
// layout. The grid and the printed competence follow the chosen month even when compAtual is off
// and the bonds come from the month before.
report::Report definicaoFreqIndv(const data::EntidadeEmUso& entidade, const OpcoesFreqIndv& o,
                                 const TabelaFeriados& feriados)
{
    using report::Align;
    using report::Element;
    using report::Font;
    report::Report r;
    r.title = QStringLiteral("Ficha de Frequência");
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(10, 8, 10, 8);
    const double w = r.width();
    const Font rotulo = Font::arial(8, true);
    const Font valor = Font::arial(8);
    // The grid is the same for every bond of the run: built once.
    const QString grade =
        gradeFrequencia(o.ano, o.mes, o.turnoUnico, o.feriado, feriados).join(QLatin1Char('\n'));
    const QString competencia =
        FuncaoGeral::Comp_Extenso(QStringLiteral("%1%2").arg(o.ano, 4, 10, QLatin1Char('0')).arg(o.mes, 2, 10, QLatin1Char('0')));

    report::Band d(QStringLiteral("ficha"), report::BandKind::Detail, 40);
    d.pageBreakAfter = true;
    d.add(Element::label(QStringLiteral("FICHA INDIVIDUAL DE FREQUÊNCIA"), QRectF(0, 0, w, 6), Align::Center)
              .withFont(Font::arial(11, true)));
    // Places a caption and, right after it, a value computed for each row. The functions passed in
    // capture nothing, so they can still run at layout time, after this function's locals are
    // gone.
    const auto campo = [&](const QString& cap, double x, double y, double wCap, double wVal, report::RowFunction f) {
        d.add(Element::label(cap, QRectF(x, y, wCap, 4)).withFont(rotulo));
        d.add(Element::expr(std::move(f), QRectF(x + wCap, y, wVal, 4)).withFont(valor));
    };
    // Same placement as campo, for values already known now and equal on each page.
    const auto fixo = [&](const QString& cap, double x, double y, double wCap, double wVal, const QString& v) {
        d.add(Element::label(cap, QRectF(x, y, wCap, 4)).withFont(rotulo));
        d.add(Element::label(v, QRectF(x + wCap, y, wVal, 4)).withFont(valor));
    };
    using freq_indv_impl::texto;
    fixo(QStringLiteral("Entidade:"), 0, 8, 22, w - 22, entidade.razaoSocial);
    fixo(QStringLiteral("Competência:"), 0, 12.5, 22, w - 22, competencia);
    campo(QStringLiteral("Órgão:"), 0, 17, 22, w - 22, [](const report::DataSource& ds, int row) {
        return report::Value(codigoNomeFicha(texto(ds, row, "ORGAO"), texto(ds, row, "NORGAO")));
    });
    campo(QStringLiteral("Setor:"), 0, 21.5, 22, w - 22, [](const report::DataSource& ds, int row) {
        return report::Value(codigoNomeFicha(texto(ds, row, "SETOR"), texto(ds, row, "NSETOR")));
    });
    campo(QStringLiteral("Lotação:"), 0, 26, 22, w - 22, [](const report::DataSource& ds, int row) {
        return report::Value(codigoNomeFicha(texto(ds, row, "LOTACAO"), texto(ds, row, "NLOTA")));
    });
    // This line is shared with the CPF: the left field ends at 62% of the width and the right one
    // starts at 65%, which leaves a gap between them. Cargo and Admissão are split the same way.
    campo(QStringLiteral("Empregado:"), 0, 30.5, 22, w * 0.62 - 22, [](const report::DataSource& ds, int row) {
        return report::Value(empregadoFicha(texto(ds, row, "MATRICULA"), texto(ds, row, "NOME")));
    });
    campo(QStringLiteral("CPF:"), w * 0.65, 30.5, 10, w * 0.35 - 10, [](const report::DataSource& ds, int row) {
        return report::Value(cpfFicha(texto(ds, row, "CPF")));
    });
    campo(QStringLiteral("Cargo:"), 0, 35, 22, w * 0.62 - 22, [](const report::DataSource& ds, int row) {
        return report::Value(codigoNomeFicha(texto(ds, row, "CARGO"), texto(ds, row, "NCARGO")));
    });
    d.add(Element::label(QStringLiteral("Admissão:"), QRectF(w * 0.65, 35, 18, 4)).withFont(rotulo));
    d.add(Element::column(QStringLiteral("DAT_ADMISS"), QRectF(w * 0.65 + 18, 35, 30, 4)).withFont(valor));
    // The grid is plain text with one line per row, so it needs a fixed-pitch font for its columns
    // to line up.
    Element memo = Element::memo(grade, QRectF(0, 40.5, w, 4));
    memo.font = Font::courier(6.5);
    memo.named(QStringLiteral("RLMFICHAFREQ"));
    d.add(memo);
    r.addBand(d);

    report::Band rodape(QStringLiteral("rodape"), report::BandKind::PageFooter, 28);
    adicionarQuadroTotais(rodape, 0, w, 16);
    rodape.add(Element::hline(0, 18, w));
    rodape.add(Element::label(entidade.razaoSocial, QRectF(0, 19, w, 4), Align::Center).withFont(Font::arial(8, true)));
    rodape.add(Element::label(entidade.linhaEndereco(), QRectF(0, 23, w, 4), Align::Center).withFont(valor));
    r.addBand(rodape);
    return r;
}

report::Document documentoFreqIndv(const FuncaoGeral::DbCtx& c, const OpcoesFreqIndv& o, report::PageStorage storage)
{
    const TabelaFeriados feriados = TabelaFeriados::ler(c.tx);
    const report::Report r = definicaoFreqIndv(data::entidadeEmUso(c), o, feriados);
    // A new field in the definition also needs its column name in this list.
    const report::DataSource linhas = data::cursorRelatorio(
        executarConsulta(c.tx, consultaFreqIndv(o)),
        {QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("DAT_ADMISS"),
         QStringLiteral("ORGAO"), QStringLiteral("NORGAO"), QStringLiteral("SETOR"), QStringLiteral("NSETOR"),
         QStringLiteral("LOTACAO"), QStringLiteral("NLOTA"), QStringLiteral("CARGO"), QStringLiteral("NCARGO")});
    return report::layout(r, linhas, nullptr, storage);
}

TFrmFiltroRptFrequencia::TFrmFiltroRptFrequencia(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFrequencia"));
    setWindowTitle(QStringLiteral("Ficha de Frequência"));
    // Payroll type and ordering are hidden because consultaFreqIndv clears the first and fixes the
    // second.
    ocultarComRotulo(CBBTIPOFOLHA);
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* l = new QGridLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    CBTurnoUnico = new QCheckBox(QStringLiteral("T&urno único"), area);
    CBTurnoUnico->setObjectName(QStringLiteral("CBTurnoUnico"));
    CBCompAtual = new QCheckBox(QStringLiteral("Filtrar servidores da co&mpetência atual"), area);
    CBCompAtual->setObjectName(QStringLiteral("CBCompAtual"));
    cbFeriado = new QCheckBox(QStringLiteral("F&eriado"), area);
    cbFeriado->setObjectName(QStringLiteral("cbFeriado"));
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), area);
    lBanco->setBuddy(EBanco);
    l->addWidget(CBTurnoUnico, 0, 0);
    l->addWidget(cbFeriado, 0, 1);
    l->addWidget(lBanco, 0, 2);
    l->addWidget(EBanco, 0, 3);
    l->addWidget(CBCompAtual, 1, 0, 1, 4);
    l->setColumnStretch(4, 1);
    lembrarCaixas({CBCompAtual});
    // The preview is modal, so the document reference stays valid until the operator closes it.
    // Being a replaceable function, it lets a caller send the document elsewhere.
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

OpcoesFreqIndv TFrmFiltroRptFrequencia::opcoes() const
{
    OpcoesFreqIndv o;
    o.base = escolhas();
    o.banco = EBanco->text().trimmed().toUpper();
    o.ano = EAno->text().trimmed().toInt();
    // Index 0 is the blank entry and -1 means no choice; both give month 0, which
    // validarMesAnoFrequencia has to refuse beforehand.
    o.mes = CBMes_ref->currentIndex() > 0 ? CBMes_ref->currentText().left(2).toInt() : 0;
    o.compAtual = CBCompAtual->isChecked();
    o.turnoUnico = CBTurnoUnico->isChecked();
    o.feriado = cbFeriado->isChecked();
    return o;
}

void TFrmFiltroRptFrequencia::BTNOKClick()
{
    // This form's OK replaces the base's checks. The month and year are checked
    // before anything is selected; the blank month entry is refused too.
    const QString erro = validarMesAnoFrequencia(EAno->text(), CBMes_ref->currentIndex() > 0 ? CBMes_ref->currentText() : QString());
    if (!erro.isEmpty())
        recusar(erro);
    const OpcoesFreqIndv o = opcoes();
    // The query is built here only to bring out filter errors before the check boxes are saved and
    // the database is read; documentoFreqIndv builds it again.
    try {
        (void)consultaFreqIndv(o);
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    salvarCaixas();
    mostrarDocumento(documentoFreqIndv(db(), o, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
