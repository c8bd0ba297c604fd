/*
 * Provides two employee report forms, one analytic and one synthetic, over a shared filter page,
 * plus a table that creates either one by name. The shared class builds the controls and turns
 * them into a selection. Each OK handler passes that selection through selecaoValida and then
 * temLinhas before producing output, so a refused or empty selection never reaches the report
 * code. The analytic form can export CSV instead of previewing, and the synthetic one also passes
 * on descriptions of the basic filters. The operator and state fields are filled in after
 * construction, by the table's functions, and must be set before OK is pressed.
 */
#include "reports/employees/reports/TFrmFiltroRptFuncionarios.h"

#include "data/AppErrors.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoData.h"
#include "ui/TFrmCSV.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace reports_employees {

namespace filtro_funcionarios_impl {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// Maps a pair of buttons to three states. Nenhum means that neither is checked, which is how a
// pair starts out, and it must stay distinct from the second button's "no".
data::ParRadio par(const QRadioButton* primeiro, const QRadioButton* segundo)
{
    if (primeiro->isChecked())
        return data::ParRadio::Primeiro;
    if (segundo->isChecked())
        return data::ParRadio::Segundo;
    return data::ParRadio::Nenhum;
}

} // namespace filtro_funcionarios_impl

TFrmFiltroSelecaoFunc::TFrmFiltroSelecaoFunc(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // No ordering is preselected; selecao() passes on whatever text the combo holds.
    CBBORDEM->setCurrentIndex(-1);
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    auto* lBanco = new QLabel(QStringLiteral("Banco"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    lBanco->setBuddy(EBanco);
    auto* linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(lBanco);
    linhaBanco->addWidget(EBanco);
    linhaBanco->addStretch();
    g->addLayout(linhaBanco, 0, 0);

    // Builds a box with a start and an end date field. The two pointers are taken by reference, so
    // each call fills in the form's own members, which selecao() reads later. The box is the
    // fields' Qt parent and deletes them with itself.
    auto periodo = [area](const QString& titulo, const QString& nomeIni, const QString& nomeFim, ui::CampoData*& ini,
                          ui::CampoData*& fim) {
        auto* box = new QGroupBox(titulo, area);
        auto* l = new QHBoxLayout(box);
        ini = new ui::CampoData(box);
        ini->setObjectName(nomeIni);
        fim = new ui::CampoData(box);
        fim->setObjectName(nomeFim);
        l->addWidget(new QLabel(QStringLiteral("Início"), box));
        l->addWidget(ini);
        l->addWidget(new QLabel(QStringLiteral("Fim"), box));
        l->addWidget(fim);
        return box;
    };
    g->addWidget(periodo(QStringLiteral(" Período de Desligamento "), QStringLiteral("DeDemiIni"),
                         QStringLiteral("DeDemiFim"), DeDemiIni, DeDemiFim),
                 1, 0);
    g->addWidget(periodo(QStringLiteral(" Período de Admissão "), QStringLiteral("DEINIADM"), QStringLiteral("DEFIMADM"),
                         DEINIADM, DEFIMADM),
                 1, 1);

    auto* nasc = new QGroupBox(QStringLiteral(" Mês de nascimento "), area);
    auto* ln = new QHBoxLayout(nasc);
    CBBMES_NASC = new QComboBox(nasc);
    CBBMES_NASC->setObjectName(QStringLiteral("CBBMES_NASC"));
    // The entries must stay in calendar order, because selecao() derives the month from the
    // position and not from the text.
    CBBMES_NASC->addItems({QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                           QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                           QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                           QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),
                           QStringLiteral("12 - Dezembro")});
    CBBMES_NASC->setCurrentIndex(-1);
    ln->addWidget(CBBMES_NASC);
    g->addWidget(nasc, 0, 1);

    auto* radios = new QGroupBox(area);
    auto* lr = new QGridLayout(radios);
    lr->setContentsMargins(4, 2, 4, 2);
    int coluna = 0;
    // Creates one yes/no pair, stacked in its own column, and stores the buttons in the members
    // passed by reference. The shared counter moves one column to the right per call, so the six
    // calls fill columns 0 to 5.
    auto parRadio = [&](const QString& t1, const QString& n1, const QString& t2, const QString& n2, QRadioButton*& a,
                        QRadioButton*& b) {
        a = new QRadioButton(t1, radios);
        a->setObjectName(n1);
        b = new QRadioButton(t2, radios);
        b->setObjectName(n2);
        // Each pair is its own group: none checked at first, one of the two once chosen.
        auto* grupo = new QButtonGroup(radios);
        // Qt makes radio buttons with the same parent exclusive by default. Without a group per
        // pair, the twelve buttons would allow just one choice among them all.
        grupo->addButton(a);
        grupo->addButton(b);
        lr->addWidget(a, 0, coluna);
        lr->addWidget(b, 1, coluna);
        ++coluna;
    };
    parRadio(QStringLiteral("Ativo"), QStringLiteral("RBAtivo"), QStringLiteral("Inativo"), QStringLiteral("RBINativo"),
             RBAtivo, RBINativo);
    parRadio(QStringLiteral("Processa"), QStringLiteral("RbProcessa"), QStringLiteral("Não Processa"),
             QStringLiteral("RbNProcessa"), RbProcessa, RbNProcessa);
    parRadio(QStringLiteral("Desconta IRRF"), QStringLiteral("RBDescIRRF"), QStringLiteral("Não Desconta IRRF"),
             QStringLiteral("RBNotDescIRRF"), RBDescIRRF, RBNotDescIRRF);
    parRadio(QStringLiteral("Aposentado"), QStringLiteral("RBAposentado"), QStringLiteral("Não Aposentado"),
             QStringLiteral("RBNotAposentado"), RBAposentado, RBNotAposentado);
    parRadio(QStringLiteral("Com Conta"), QStringLiteral("RBComConta"), QStringLiteral("Sem Conta"),
             QStringLiteral("RbNotComConta"), RBComConta, RbNotComConta);
    parRadio(QStringLiteral("Calcula SF"), QStringLiteral("RBNivMed"), QStringLiteral("Não Calcula SF"),
             QStringLiteral("RBNotNivMed"), RBNivMed, RBNotNivMed);
    g->addWidget(radios, 2, 0, 1, 2);
    // Kept so that derived forms can add their own boxes to the same grid, as the analytic form
    // does.
    m_opcoes = g;

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

// Only copies the state of the controls, without judging it; the OK handlers use selecaoValida()
// instead. In each pair the first button given to par() is the affirmative one.
data::SelecaoFuncionariosEscolhas TFrmFiltroSelecaoFunc::selecao() const
{
    using filtro_funcionarios_impl::par;
    data::SelecaoFuncionariosEscolhas e;
    e.base = escolhas();
    e.banco = EBanco->text().trimmed();
    e.ativo = par(RBAtivo, RBINativo);
    e.processa = par(RbProcessa, RbNProcessa);
    e.descontaIrrf = par(RBDescIRRF, RBNotDescIRRF);
    e.aposentado = par(RBAposentado, RBNotAposentado);
    e.comConta = par(RBComConta, RbNotComConta);
    e.calculaSF = par(RBNivMed, RBNotNivMed);
    e.admissaoIni = DEINIADM->data();
    e.admissaoFim = DEFIMADM->data();
    e.desligIni = DeDemiIni->data();
    e.desligFim = DeDemiFim->data();
    // With nothing chosen the index is -1 and the month becomes 0, meaning no birth month; "03 -
    // Março" has index 2 and gives 3.
    e.mesNascimento = CBBMES_NASC->currentIndex() + 1;
    e.ordem = CBBORDEM->currentText();
    return e;
}

// Builds the filter condition and discards it, just to learn whether the choices are acceptable. A
// filter error is shown to the operator and then becomes an Abort, so callers continue only with a
// selection that passed.
data::SelecaoFuncionariosEscolhas TFrmFiltroSelecaoFunc::selecaoValida()
{
    data::SelecaoFuncionariosEscolhas e = selecao();
    try {
        (void)data::condicaoSelecaoFuncionarios(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        // The message has already been shown, so this exception only has to end the click. Without
        // it the refused selection would be returned below.
        throw data::Abort();
    }
    return e;
}

// Tells the operator when the selection finds nobody. On false the caller must return, which
// leaves the form open for other choices.
bool TFrmFiltroSelecaoFunc::temLinhas(const data::SelecaoFuncionariosEscolhas& e)
{
    if (selecaoTemLinhas(db(), e))
        return true;
    mensagem(filtro_funcionarios_impl::kConsultaVazia);
    return false;
}

TFrmFiltroRptFuncAnalitico::TFrmFiltroRptFuncAnalitico(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroSelecaoFunc(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFuncAnalitico"));
    setWindowTitle(QStringLiteral("Relatório de funcionários analítico"));
    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), areaPropria());
    auto* l = new QHBoxLayout(imprimir);
    CBTCM = new QCheckBox(QStringLiteral("Dados do TCM"), imprimir);
    CBTCM->setObjectName(QStringLiteral("CBTCM"));
    CBCSV = new QCheckBox(QStringLiteral("Em arquivo CSV"), imprimir);
    CBCSV->setObjectName(QStringLiteral("CBCSV"));
    l->addWidget(CBTCM);
    l->addWidget(CBCSV);
    // Column 2, spanning rows 0 and 1, is free: the shared boxes take columns 0 and 1, and the
    // radio pairs sit in row 2.
    opcoes()->addWidget(imprimir, 0, 2, 2, 1);

    // The explicit this-> is needed because the constructor's parameter has the same name as the
    // method, and that parameter was already moved into the base class.
    exportarCsv = [this](std::function<UMalaDireta::LinhasCSV()> fonte) {
        ui::TFrmCSV csv(std::move(fonte), this->context().env.mensagens, this);
        csv.exec();
    };
}

// Does not call the base's OK, unlike the synthetic form. The CSV choice is tested before the
// report is considered, so CBTCM has no effect on an export.
void TFrmFiltroRptFuncAnalitico::BTNOKClick()
{
    const data::SelecaoFuncionariosEscolhas e = selecaoValida();
    if (!temLinhas(e))
        return;
    // Stays in scope while the modal export dialog runs, since the CSV source works on this
    // context's transaction.
    FuncaoGeral::DbCtx c = db();
    if (CBCSV->isChecked()) {
        // Each run of the export reads the rows afresh, forward, in the selection's column order.
        exportarCsv(fonteCsv(c.tx, data::selecaoFuncionarios(e)));
        return;
    }
    // Both conditions are needed: " ce " with the box checked gives true, while another state
    // gives false even if the box is checked.
    const bool tcm = uf.trimmed().compare(QLatin1String("CE"), Qt::CaseInsensitive) == 0 && CBTCM->isChecked();
    mostrarDocumento(documentoAnalitico(c, e, tcm, operador, report::PageStorage::TemporaryFile));
}

TFrmFiltroRptFuncSint::TFrmFiltroRptFuncSint(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroSelecaoFunc(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFuncSint"));
    setWindowTitle(QStringLiteral("Relatório de funcionários sintético"));
}

void TFrmFiltroRptFuncSint::BTNOKClick()
{
    // The base's OK step comes first; if it throws, nothing below runs.
    ui::TFrmFiltroBase::BTNOKClick();
    const data::SelecaoFuncionariosEscolhas e = selecaoValida();
    if (!temLinhas(e))
        return;
    OpcoesSintetico o;
    o.operador = operador;
    // The basic edits, whichever page is in use: "code - name shown beside it".
    auto texto = [](const QLineEdit* edit, const QLabel* label) {
        // An empty edit gives an empty description, whatever its label shows. Code "12" beside the
        // label "Saúde" gives "12 - Saúde".
        const QString t = edit->text().trimmed();
        return t.isEmpty() ? QString() : t + QStringLiteral(" - ") + label->text();
    };
    // These texts travel beside the selection and do not change it; the rows are chosen by e
    // alone.
    o.ffonte = texto(Efonte, LFonte);
    o.flotacao = texto(ELotacao, LLotacao);
    o.fcargo = texto(ECargo, LCargo);
    o.fsetor = texto(ESetor, LSetor);
    o.forgao = texto(EOrg, Lorgao);
    o.fdepto = texto(EDepto, LDepto);
    mostrarDocumento(documentoSintetico(db(), e, o, report::PageStorage::TemporaryFile));
}

// Pairs each form's class name with a function that creates it, all with one signature so a caller
// can open either form the same way. The table is built on the first call and lives until the
// program ends, so the returned reference can be kept.
const std::vector<FuncionariosFormEntry>& funcionariosFormTable()
{
    static const std::vector<FuncionariosFormEntry> tabela = {
        {QStringLiteral("TFrmFiltroRptFuncAnalitico"),
         [](ui::FiltroBaseContext c, const QString& operador, const QString& uf, QWidget* parent) -> QDialog* {
             auto* f = new TFrmFiltroRptFuncAnalitico(std::move(c), parent);
             f->operador = operador;
             // Decides, together with CBTCM, whether the analytic report includes the TCM data;
             // left empty, that data would never be printed.
             f->uf = uf;
             return f;
         }},
        {QStringLiteral("TFrmFiltroRptFuncSint"),
         [](ui::FiltroBaseContext c, const QString& operador, const QString& uf, QWidget* parent) -> QDialog* {
             auto* f = new TFrmFiltroRptFuncSint(std::move(c), parent);
             f->operador = operador;
             f->uf = uf;
             return f;
         }},
    };
    return tabela;
}

} // namespace reports_employees
