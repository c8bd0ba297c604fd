/*
 * Builds the filter form of the payroll listing with a selectable grouping and runs the listing
 * from it. The constructor lays out the controls, opcoes() turns their state into one value, and
 * BTNOKClick() or GerarRelatorioModelo2() gives that value to an execution object. An execution
 * that found rows builds a document, which goes out through mostrarDocumento. The form keeps
 * little between runs: the controls themselves and the statement count of the last OK.
 */
#include "reports/listings/reports/TFrmFiltroRptFolhaOrgaoSetorLotacao.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptFolhaModelo2.h"
#include "reports/listings/reports/TRptFolhaOrgaSetorLota.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace listings::reports {

TFrmFiltroRptFolhaOrgaoSetorLotacao::TFrmFiltroRptFolhaOrgaoSetorLotacao(ui::FiltroBaseContext context,
                                                                         QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFolhaOrgaoSetorLotacao"));
    setWindowTitle(QStringLiteral("Relatório de folha de pagamento c/ agrupamento flexível"));
    // The listing's order follows its grouping.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* principal = new QVBoxLayout(area);
    principal->setContentsMargins(0, 0, 0, 0);

    auto* campos = new QGridLayout;
    auto rotulo = [area](const QString& t) { return new QLabel(t, area); };

    auto* agrupar = new QGroupBox(QStringLiteral(" Agrupar por "), area);
    agrupar->setObjectName(QStringLiteral("GBAgrupamento"));
    CBBAgrupamento = new QComboBox(agrupar);
    CBBAgrupamento->setObjectName(QStringLiteral("CBBAgrupamento"));
    // The position in this list is the value: opcoes() casts the current index straight to
    // AgrupamentoFlexivel. Inserting or reordering entries without the same change in the
    // enumeration would group the listing by something other than the text shown.
    CBBAgrupamento->addItems({QStringLiteral("Órgão/Setor/Lotação"), QStringLiteral("Órgão/Setor"),
                              QStringLiteral("Geral"), QStringLiteral("Modalidade Siope")});
    // Opens on "Órgão/Setor", the second entry.
    CBBAgrupamento->setCurrentIndex(1);
    (new QHBoxLayout(agrupar))->addWidget(CBBAgrupamento);

    // The event is typed as is: no search, no name.
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setFixedWidth(70);
    DeEmiss = new ui::CampoData(area);
    DeEmiss->setObjectName(QStringLiteral("DeEmiss"));
    // These controls are created by and kept in m_outros, and the members assigned below point to
    // the same widgets. opcoes() reads them through m_outros.aplicar(), so replacing one of the
    // public pointers would not change what the listing receives.
    m_outros = OutrosFiltrosFolha::criar(area, QStringLiteral(" Período de Admissão "));
    EBanco = m_outros.banco;
    CBBNIVEL = m_outros.nivel;
    RBGConta = m_outros.conta;
    RBContaSim = m_outros.contaSim;
    RBContaNao = m_outros.contaNao;
    RBContaAmbos = m_outros.contaAmbos;
    deInicio = m_outros.inicio;
    deFim = m_outros.fim;
    EInformacoes = new QLineEdit(area);
    EInformacoes->setObjectName(QStringLiteral("EInformacoes"));

    QLabel* rotuloEvento = rotulo(QStringLiteral("E&vento"));
    rotuloEvento->setBuddy(EEve);
    QLabel* rotuloBanco = rotulo(QStringLiteral("Ban&co"));
    rotuloBanco->setBuddy(EBanco);
    campos->addWidget(agrupar, 0, 0, 1, 3);
    campos->addWidget(rotuloEvento, 1, 0);
    campos->addWidget(EEve, 1, 1);
    campos->addWidget(rotuloBanco, 1, 2);
    campos->addWidget(EBanco, 1, 3);
    campos->addWidget(rotulo(QStringLiteral("Emissão:")), 2, 0);
    campos->addWidget(DeEmiss, 2, 1, 1, 2);
    auto* outros = new QGroupBox(QStringLiteral(" Outros Filtros "), area);
    outros->setObjectName(QStringLiteral("GBOutros"));
    auto* outrosL = new QHBoxLayout(outros);
    outrosL->addWidget(new QLabel(QStringLiteral("Nível"), outros));
    outrosL->addWidget(CBBNIVEL);
    campos->addWidget(outros, 2, 3, 1, 2);
    campos->addWidget(rotulo(QStringLiteral("Informações:")), 3, 0);
    campos->addWidget(EInformacoes, 3, 1, 1, 4);
    campos->setColumnStretch(4, 1);

    auto* grupos = new QVBoxLayout;
    grupos->addWidget(RBGConta);
    grupos->addWidget(m_outros.admissao);

    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    imprimir->setObjectName(QStringLiteral("GBImprimir"));
    auto* grade = new QGridLayout(imprimir);
    grade->setVerticalSpacing(2);
    QList<QCheckBox*> lembradas;
    int n = 0;
    // Creates a box, stores it in the member passed by reference and places it six to a row in
    // order of the calls. CBContas is the seventh, so n is 6 and it goes to row 1, column 0;
    // CBVinc follows at column 1. Moving a call moves the boxes after it.
    auto caixa = [&](QCheckBox*& c, const char* nome, const char* texto) {
        c = new QCheckBox(QString::fromUtf8(texto), imprimir);
        c->setObjectName(QString::fromLatin1(nome));
        grade->addWidget(c, n / 6, n % 6);
        ++n;
        lembradas << c;
    };
    caixa(CBFUNC_SEM_PROC, "CBFUNC_SEM_PROC", "Func. Afastados");
    caixa(CBEveZerado, "CBEveZerado", "Eventos Zerados");
    caixa(CBAssFunc, "CBAssFunc", "Ass. funcionário");
    caixa(CBAssGest, "CBAssGest", "Ass. responsável");
    caixa(CbAdmiss, "CbAdmiss", "Dta. admissão");
    caixa(CBCH, "CBCH", "Cargas horárias");
    caixa(CBContas, "CBContas", "Contas Bancárias");
    caixa(CBVinc, "CBVinc", "Vínculos selecionados");
    caixa(CBNegrito, "CBNegrito", "Negrito (modo matricial)");
    caixa(CBQuebra, "CBQuebra", "Quebra antes do resumo");
    caixa(CBMostrarLota, "CBMostrarLota", "Mostrar Lotação");
    caixa(CBDataHOra, "CBDataHOra", "Data/Hora");
    caixa(CBShowVinc, "CBShowVinc", "Mostrar vínculos");
    caixa(CBResGEral, "CBResGEral", "Resumo Geral");
    caixa(CBDadosFiltro, "CBDadosFiltro", "Dados do filtro");
    caixa(CBLetras, "CBLetras", "Letras Grandes");
    caixa(CBNivSal, "CBNivSal", "Exibir nível salarial");
    caixa(CBQtdeEve, "CBQtdeEve", "Qtde. dos eventos");
    CBQtdeEve->setEnabled(false);
    CBQtdeEve->hide();
    lembrarCaixas(lembradas);

    auto* linha = new QHBoxLayout;
    linha->addLayout(campos, 1);
    linha->addLayout(grupos);
    principal->addLayout(linha);
    principal->addWidget(imprimir);

    // Held in a replaceable function so that a caller can take the document without opening a
    // window. exec() blocks until the preview closes, which keeps the caller's local document
    // alive as long as the dialog refers to it.
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1120, 680);
}

// Reads the controls without checking them; BTNOKClick() tests the dates before it calls this.
OpcoesFolhaAgrupamento TFrmFiltroRptFolhaOrgaoSetorLotacao::opcoes() const
{
    OpcoesFolhaAgrupamento o;
    o.escolhas = escolhas();
    data::OpcoesFiltroFolha& f = o.filtro;
    m_outros.aplicar(f);
    // Set after aplicar(), so the event and the zeroed-events choice come from this form's own
    // controls whatever aplicar() wrote there.
    f.evento = EEve->text().trimmed();
    f.eventosZerados = CBEveZerado->isChecked();

    // A combo box without a selection has index -1; the lower bound turns that into 0, the first
    // grouping, instead of casting a negative number.
    o.agrupamento = AgrupamentoFlexivel(std::max(0, CBBAgrupamento->currentIndex()));
    o.tipoFolha = CBBTIPOFOLHA->currentText();
    // The date travels as the text in the field, and as an empty string when none was entered.
    o.emissao = DeEmiss->vazio() ? QString() : DeEmiss->text();
    o.informacoes = EInformacoes->text();
    // Not read from a control: the constructor leaves it empty, so whoever opens the form has to
    // fill it before OK for a name to reach the options.
    o.usuario = usuario;
    o.funcSemProc = CBFUNC_SEM_PROC->isChecked();
    o.assinaturaFunc = CBAssFunc->isChecked();
    o.assinaturaGestor = CBAssGest->isChecked();
    o.admissao = CbAdmiss->isChecked();
    o.cargasHorarias = CBCH->isChecked();
    o.contas = CBContas->isChecked();
    o.vinculos = CBVinc->isChecked();
    o.negrito = CBNegrito->isChecked();
    o.quebra = CBQuebra->isChecked();
    o.mostrarLotacao = CBMostrarLota->isChecked();
    o.dataHora = CBDataHOra->isChecked();
    return o;
}

// Runs the base form's OK handling, checks the dates, executes the listing and shows it. Errors
// raised while the execution is constructed become a message followed by Abort; an empty result
// ends with a message and a normal return.
void TFrmFiltroRptFolhaOrgaoSetorLotacao::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    // An empty date is accepted, since these dates are optional. A filled but invalid one gets the
    // focus before the refusal, so the operator lands on the field to correct.
    for (ui::CampoData* d : {DeEmiss, deInicio, deFim})
        if (!d->vazio() && !d->valida()) {
            d->setFocus();
            recusar(QStringLiteral("'%1' não é uma data válida.").arg(d->text()));
        }

    const OpcoesFolhaAgrupamento o = opcoes();
    FuncaoGeral::DbCtx c = db();
    // Declared outside the try because it is used after it. It also comes after the connection c,
    // so it is destroyed first, while c.tx still exists.
    std::unique_ptr<ExecucaoFolhaAgrupamento> execucao;
    try {
        execucao = std::make_unique<ExecucaoFolhaAgrupamento>(c.tx, o);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    } catch (const data::TaxasAusentes& x) {
        aviso(x.mensagem());
        throw data::Abort();
    }
    // Recorded before the empty test, so a run without rows also reports its statements.
    m_comandos = execucao->comandos();
    if (execucao->vazia()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    const report::Document doc =
        execucao->documento(data::entidadeRelatorio(c, true), nullptr, report::PageStorage::TemporaryFile);
    // Read again once the document is built, so the figure is the one at the end of the run.
    m_comandos = execucao->comandos();
    mostrarDocumento(doc);
}

// Goes straight from the options to the listing: it neither calls the base OK handling nor checks
// the dates, and leaves comandosUltimaExecucao() at the value of the last OK.
bool TFrmFiltroRptFolhaOrgaoSetorLotacao::GerarRelatorioModelo2()
{
    const OpcoesFolhaAgrupamento o = opcoes();
    try {
        FuncaoGeral::DbCtx c = db();
        ExecucaoFolhaModelo2 execucao(c.tx, o);
        if (execucao.vazia()) {
            mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
            // An empty result shows a message too, but counts as handled; false is kept for a
            // FiltroBaseErro.
            return true;
        }
        mostrarDocumento(execucao.documento(data::entidadeRelatorio(c, true)));
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        return false;
    }
    return true;
}

} // namespace listings::reports
