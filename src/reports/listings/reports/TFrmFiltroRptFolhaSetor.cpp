/*
 * Serves two payroll filters with one form, by sector and by bond, told apart by a flag given at
 * construction. Both build the same controls, and the by-bond filter hides those it does not
 * offer, so the remaining code can read every control without testing for null. On OK the input is
 * checked, opcoes() condenses the controls into one value, and an execution object queries and
 * then builds the document under a progress callback that can stop it. A finished document goes to
 * mostrarDocumento together with the style of its dot-matrix draft.
 */
#include "reports/listings/reports/TFrmFiltroRptFolhaSetor.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "data/TextosFolha.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"
#include "ui/CampoData.h"
#include "ui/TFrmProgressoRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace listings::reports {

namespace {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kSemBeneficio = QStringLiteral("Selecione um tipo de benefício.");
// Index of "Por Vínculo" in CBBTipo, counted from 0 for "Geral"; it has to follow any change in
// the order of those entries.
constexpr int kPorVinculo = 5;

} // namespace

// The form by sector: delegates with the by-bond flag off.
TFrmFiltroRptFolhaSetor::TFrmFiltroRptFolhaSetor(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroRptFolhaSetor(std::move(context), parent, false)
{
}

// Builds either filter. What the by-bond one leaves out is hidden rather than skipped, and keeps
// its initial state: "Tipo" at "Geral", the benefit box unchecked.
TFrmFiltroRptFolhaSetor::TFrmFiltroRptFolhaSetor(ui::FiltroBaseContext context, QWidget* parent, bool porVinculo)
    : ui::TFrmFiltroBase(std::move(context), parent), m_porVinculo(porVinculo)
{
    setObjectName(porVinculo ? QStringLiteral("FrmFiltroRptFolhaVinculo") : QStringLiteral("FrmFiltroRptFolhaSetor"));
    setWindowTitle(porVinculo ? QStringLiteral("Folha de Pagamento por Vínculo")
                              : QStringLiteral("Folha de Pagamento por Setor"));
    // By bond every bond type is listed: the list stays as the base form fills it, hidden.
    if (porVinculo)
        CLBVinculo->parentWidget()->hide();
    // The listing has its own order.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* principal = new QHBoxLayout(area);
    principal->setContentsMargins(0, 0, 0, 0);

    // The listing's own options.
    auto* campos = new QGridLayout;
    auto rotulo = [area](const QString& t) { return new QLabel(t, area); };
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    // Accepts at most nine digits, or nothing at all. The largest code, 999999999, still fits a
    // 32-bit integer.
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EEve));
    EEve->setFixedWidth(70);
    // Lets eventFilter() see the F2 key before the field handles it.
    EEve->installEventFilter(this);
    LEve = new QLabel(area);
    LEve->setObjectName(QStringLiteral("LEve"));
    LEve->setMinimumWidth(150);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setFixedWidth(50);
    // Upper-cases while typing. textEdited is emitted for the user's edits and not for setText(),
    // so the handler does not call itself. setText() puts the cursor at the end, hence the saved
    // position: a letter inserted in the middle leaves the cursor just after it.
    connect(EBanco, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    DeEmiss = new ui::CampoData(area);
    DeEmiss->setObjectName(QStringLiteral("DeEmiss"));
    CBBNIVEL = new QComboBox(area);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    // Starts with nothing selected, which opcoes() treats like "Nenhum": no restriction by level.
    CBBNIVEL->setCurrentIndex(-1);
    CBBTipo = new QComboBox(area);
    CBBTipo->setObjectName(QStringLiteral("CBBTipo"));
    CBBTipo->addItems({QStringLiteral("Geral"), QStringLiteral("Por Órgão"), QStringLiteral("Por Fonte"),
                       QStringLiteral("Por Setor"), QStringLiteral("Por Lotação"), QStringLiteral("Por Vínculo")});
    CBBTipo->setCurrentIndex(0);
    CBTPBen = new QCheckBox(QStringLiteral("Mostrar Tipo de Benefício"), area);
    CBTPBen->setObjectName(QStringLiteral("CBTPBen"));
    CBTPBeneficio = new QComboBox(area);
    CBTPBeneficio->setObjectName(QStringLiteral("CBTPBeneficio"));
    for (const auto& [codigo, texto] : data::tiposBeneficio())
        CBTPBeneficio->addItem(texto, codigo);
    // Has to come after the loop, because adding the first item to an empty combo box selects it.
    // Index -1 is how BTNOKClick() notices that no benefit type was chosen.
    CBTPBeneficio->setCurrentIndex(-1);
    CBTPBeneficio->setMinimumWidth(260);
    EInformacoes = new QLineEdit(area);
    EInformacoes->setObjectName(QStringLiteral("EInformacoes"));

    // Alt shortcuts on letters the base form leaves free.
    QLabel* rotuloEvento = rotulo(QStringLiteral("E&vento"));
    rotuloEvento->setBuddy(EEve);
    QLabel* rotuloBanco = rotulo(QStringLiteral("Ban&co"));
    rotuloBanco->setBuddy(EBanco);
    campos->addWidget(rotuloEvento, 0, 0);
    campos->addWidget(EEve, 0, 1);
    campos->addWidget(LEve, 0, 2);
    campos->addWidget(rotuloBanco, 0, 3);
    campos->addWidget(EBanco, 0, 4);
    campos->addWidget(rotulo(QStringLiteral("Emissão:")), 1, 0);
    campos->addWidget(DeEmiss, 1, 1, 1, 2);
    campos->addWidget(rotulo(QStringLiteral("Nível")), 1, 3);
    campos->addWidget(CBBNIVEL, 1, 4);
    QLabel* rotuloTipo = rotulo(QStringLiteral("Tipo"));
    QLabel* rotuloInformacoes = rotulo(QStringLiteral("Informações:"));
    campos->addWidget(rotuloTipo, 2, 0);
    campos->addWidget(CBBTipo, 2, 1, 1, 2);
    campos->addWidget(CBTPBen, 3, 0, 1, 2);
    campos->addWidget(CBTPBeneficio, 3, 2, 1, 3);
    campos->addWidget(rotuloInformacoes, 4, 0);
    campos->addWidget(EInformacoes, 4, 1, 1, 4);
    // The element type is spelled out because the list mixes labels, combo boxes, a check box and
    // a line edit, from which no common type can be deduced.
    if (porVinculo)
        for (QWidget* w : std::initializer_list<QWidget*>{rotuloTipo, CBBTipo, CBTPBen, CBTPBeneficio, rotuloInformacoes,
                                                          EInformacoes})
            w->hide();
    campos->setColumnStretch(2, 1);

    // No button is checked here, and opcoes() reads that state as "Ambos".
    RBGConta = new QGroupBox(QStringLiteral(" Com conta ?"), area);
    RBGConta->setObjectName(QStringLiteral("RBGConta"));
    RBContaSim = new QRadioButton(QStringLiteral("Sim"), RBGConta);
    RBContaNao = new QRadioButton(QStringLiteral("Não"), RBGConta);
    RBContaAmbos = new QRadioButton(QStringLiteral("Ambos"), RBGConta);
    auto* conta = new QHBoxLayout(RBGConta);
    conta->addWidget(RBContaSim);
    conta->addWidget(RBContaNao);
    conta->addWidget(RBContaAmbos);
    auto* admissao = new QGroupBox(QStringLiteral(" Período de Admissão "), area);
    admissao->setObjectName(QStringLiteral("GBAdmissao"));
    deInicio = new ui::CampoData(admissao);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(admissao);
    deFim->setObjectName(QStringLiteral("deFim"));
    auto* adm = new QGridLayout(admissao);
    adm->addWidget(new QLabel(QStringLiteral("Início"), admissao), 0, 0);
    adm->addWidget(deInicio, 0, 1);
    adm->addWidget(new QLabel(QStringLiteral("Fim"), admissao), 1, 0);
    adm->addWidget(deFim, 1, 1);
    auto* grupos = new QVBoxLayout;
    grupos->addWidget(RBGConta);
    grupos->addWidget(admissao);
    grupos->addStretch(1);
    admissao->setVisible(!porVinculo);

    // " Imprimir ", the print options (their states are remembered).
    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    imprimir->setObjectName(QStringLiteral("GBImprimir"));
    auto* grade = new QGridLayout(imprimir);
    grade->setVerticalSpacing(2);
    QList<QCheckBox*> caixas;
    // `nesta`: whether this filter shows the box (one it leaves out stays unchecked and hidden).
    auto caixa = [&](QCheckBox*& c, const char* nome, const char* texto, bool nesta = true) {
        c = new QCheckBox(QString::fromUtf8(texto), imprimir);
        c->setObjectName(QString::fromLatin1(nome));
        // Returns before the box joins the list, so it takes no cell in the grid and no remembered
        // state is attached to it; opcoes() then reads it as unchecked.
        if (!nesta) {
            c->hide();
            return;
        }
        // The position counts the boxes already shown, so a left-out box leaves no gap. CBDataHOra
        // has index 5 by sector (row 0, column 5), but index 4 by bond, where CBResGEral is left
        // out.
        const int i = int(caixas.size());
        grade->addWidget(c, i / 6, i % 6);
        caixas << c;
    };
    caixa(CBAssFunc, "CBAssFunc", "Ass. funcionário");
    caixa(CBAssGest, "CBAssGest", "Ass. responsável");
    caixa(CbAdmiss, "CbAdmiss", "Dta. admissão");
    caixa(CBFUNC_SEM_PROC, "CBFUNC_SEM_PROC", "Func. Afastados");
    caixa(CBResGEral, "CBResGEral", "Resumo Geral", !porVinculo);
    caixa(CBDataHOra, "CBDataHOra", "Data/Hora");
    caixa(CBNivSal, "CBNivSal", "Exibir nível salarial");
    caixa(CBContas, "CBContas", "Contas Bancárias");
    caixa(CBCH, "CBCH", "Cargas horárias");
    caixa(CBNegrito, "CBNegrito", "Negrito (modo matricial)");
    caixa(CBQuebra, "CBQuebra", "Quebra antes do resumo");
    caixa(CBVinc, "CBVinc", "Mostrar vínculos");
    caixa(CBDadosFiltro, "CBDadosFiltro", "Dados do filtro");
    caixa(CBEveZerado, "CBEveZerado", "Eventos Zerados");
    caixa(CBMostrarLota, "CBMostrarLota", "Mostrar Lotação");
    caixa(CbTotOrc, "CbTotOrc", "Total Orçamentário");
    caixa(cbComisionado, "cbComisionado", "Cargo 2");
    // One box with two meanings: by sector it sets the option bases, by bond the option fgts.
    // opcoes() makes the switch.
    caixa(cbFgts, "cbFgts", porVinculo ? "FGTS" : "Exibir Bases de Cálculo");
    caixa(cbPis, "cbPis", "Pis/Pasep");
    caixa(CBGozoFerias, "CBGozoFerias", "Obs. de gozo de férias");
    caixa(cbBaseFixaPM, "cbBaseFixaPM", "Exibir Base Fixa PM", !porVinculo);
    caixa(cbExpNom, "cbExpNom", "Dados do Expediente de Nomeação", !porVinculo);
    // Called after the last box is created, since it receives the list as filled so far.
    lembrarCaixas(caixas);

    auto* esquerda = new QVBoxLayout;
    auto* linhaCampos = new QHBoxLayout;
    linhaCampos->addLayout(campos, 1);
    linhaCampos->addLayout(grupos);
    esquerda->addLayout(linhaCampos);
    esquerda->addWidget(imprimir);
    principal->addLayout(esquerda, 1);

    // textChanged, unlike textEdited, is also emitted when the code sets the text, so the name in
    // LEve follows a code written by the F2 search as well as a typed one.
    connect(EEve, &QLineEdit::textChanged, this, [this] { EEveChange(); });

    // Replaceable, so that a caller can receive the document and draft options without a window.
    // The default adds the draft output before exec(), which blocks until the preview is closed.
    mostrarDocumento = [this](const report::Document& doc, const textprint::DraftOptions& rascunho) {
        report::PreviewDialog preview(doc, this);
        textprint::addDraftOutput(preview, rascunho);
        preview.exec();
    };
    resize(1120, 680);
}

// Returning true consumes the key, so the field does not process F2 itself; everything else goes
// on to the base form, which may have filters of its own.
bool TFrmFiltroRptFolhaSetor::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in "Evento": the event search writes the chosen code.
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

// Shows the name of the event in LEve. It runs at every change of the text, so typing 125 looks up
// 1, 12 and 125 in turn; an empty field clears the name without a query.
void TFrmFiltroRptFolhaSetor::EEveChange()
{
    const QString codigo = EEve->text().trimmed();
    if (codigo.isEmpty()) {
        LEve->clear();
        return;
    }
    guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
}

// Collects the controls into one value without refusing anything; the checks are in BTNOKClick().
// The options are first read the same way for both filters, then the by-bond one corrects them at
// the end.
OpcoesFolhaSetor TFrmFiltroRptFolhaSetor::opcoes() const
{
    OpcoesFolhaSetor o;
    o.escolhas = escolhas();
    data::OpcoesFiltroFolha& f = o.filtro;
    // The period counts only as a pair: with just one valid end, neither bound is set and
    // admission does not restrict the listing.
    if (deInicio->valida() && deFim->valida()) {
        f.admissaoInicio = deInicio->data();
        f.admissaoFim = deFim->data();
    }
    // The cases follow the order of the entries in CBBNIVEL. The default covers both "Nenhum" and
    // an empty selection (-1).
    switch (CBBNIVEL->currentIndex()) {
    case 0: f.nivel = data::NivelEnsino::Medio; break;
    case 1: f.nivel = data::NivelEnsino::Superior; break;
    default: f.nivel = data::NivelEnsino::Todos; break;
    }
    f.conta = RBContaSim->isChecked() ? data::ComConta::Sim
              : RBContaNao->isChecked() ? data::ComConta::Nao
                                        : data::ComConta::Ambos;
    f.evento = EEve->text().trimmed();
    f.banco = EBanco->text().trimmed();
    f.bancoDigitado = data::BancoDigitado::ComFiltroBasico;
    // The filter takes the first character of the visible text, not the code stored with the item,
    // so it depends on how the texts from tiposBeneficio() begin. Without a selection the field
    // stays unset.
    if (CBTPBen->isChecked() && CBTPBeneficio->currentIndex() >= 0)
        f.tipoBeneficio = CBTPBeneficio->currentText().left(1);
    f.eventosZerados = CBEveZerado->isChecked();

    o.tipoFolhaTexto = CBBTIPOFOLHA->currentText();
    o.emissao = DeEmiss->vazio() ? QString() : DeEmiss->text();
    o.filtros = slFiltros;
    o.informacoes = EInformacoes->text();
    // Not to be confused with m_porVinculo: this is the choice under "Tipo", while m_porVinculo
    // tells which of the two filters the form is.
    o.porVinculo = CBBTipo->currentIndex() == kPorVinculo;
    o.dataHora = CBDataHOra->isChecked();
    o.assinaturaFuncionario = CBAssFunc->isChecked();
    o.assinaturaResponsavel = CBAssGest->isChecked();
    o.admissao = CbAdmiss->isChecked();
    o.afastados = CBFUNC_SEM_PROC->isChecked();
    o.resumoGeral = CBResGEral->isChecked();
    o.nivelSalarial = CBNivSal->isChecked();
    o.contas = CBContas->isChecked();
    o.cargasHorarias = CBCH->isChecked();
    o.negrito = CBNegrito->isChecked();
    o.quebra = CBQuebra->isChecked();
    o.vinculo = CBVinc->isChecked();
    o.dadosFiltro = CBDadosFiltro->isChecked();
    o.lotacao = CBMostrarLota->isChecked();
    o.totalOrcamentario = CbTotOrc->isChecked();
    o.cargo2 = cbComisionado->isChecked();
    o.bases = cbFgts->isChecked();
    o.pisPasep = cbPis->isChecked();
    o.ferias = CBGozoFerias->isChecked();
    o.baseFixaPm = cbBaseFixaPM->isChecked();
    o.expedienteNomeacao = cbExpNom->isChecked();
    o.beneficio = CBTPBen->isChecked();
    if (m_porVinculo) {
        // The typed bank stands beside either filter; the listing's own options only.
        f.bancoDigitado = data::BancoDigitado::Sempre;
        f.admissaoInicio = f.admissaoFim = QDate();
        f.tipoBeneficio.clear();
        o.informacoes.clear();
        // The options pass through the by-bond listing's own adjustment. The assignments after it
        // must stay there, because the result replaces the whole value and would overwrite them if
        // they came first.
        o = TRptFolhaVinculo::opcoes(std::move(o));
        o.resumoGeral = o.bases = o.baseFixaPm = o.expedienteNomeacao = o.beneficio = false;
        // Here the box is labelled "FGTS"; the value it gave to bases above has just been cleared.
        o.fgts = cbFgts->isChecked();
    }
    return o;
}

// Checks the input, executes, builds the document with progress and shows it. The steps depend on
// their order: options are read only after the checks, and the activity is recorded only for a
// document that was completed.
void TFrmFiltroRptFolhaSetor::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    // Without this check a ticked box with no type chosen would reach the listing with no benefit
    // filter, as opcoes() leaves the field unset. By bond the box is hidden and unchecked, so the
    // test does not apply.
    if (CBTPBen->isChecked() && CBTPBeneficio->currentIndex() < 0)
        recusar(kSemBeneficio);
    for (ui::CampoData* d : {DeEmiss, deInicio, deFim})
        if (!d->vazio() && !d->valida()) {
            d->setFocus();
            recusar(QStringLiteral("'%1' não é uma data válida.").arg(d->text()));
        }

    // Taken once, so the query and the draft style further down work from the same choices.
    const OpcoesFolhaSetor o = opcoes();
    FuncaoGeral::DbCtx c = db();
    std::unique_ptr<ExecucaoFolhaSetor> execucao;
    try {
        // Only the construction is covered by these handlers: each shows its message and then ends
        // the OK with Abort, before any progress window exists.
        execucao = std::make_unique<ExecucaoFolhaSetor>(c.tx, o);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    } catch (const data::TaxasAusentes& x) {
        aviso(x.mensagem());
        throw data::Abort();
    }
    m_comandos = execucao->comandos();
    if (execucao->vazia()) {
        mensagem(kConsultaVazia);
        return;
    }

    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    std::unique_ptr<ui::TFrmProgressoRpt> janela;
    // A callback already set in progresso takes precedence and no window is created; otherwise a
    // progress window is opened for this run.
    std::function<bool(int, int)> passo = progresso;
    if (!passo) {
        janela = std::make_unique<ui::TFrmProgressoRpt>(this);
        janela->show();
        // Captures the plain pointer because std::function needs a copyable callable, which a
        // captured unique_ptr would prevent. The window stays valid, since janela lives until the
        // method ends.
        passo = [w = janela.get()](int feito, int total) { return w->avancar(feito, total); };
    }
    const report::Progress p{passo};
    // Declared outside the try so that it is still available for the preview.
    report::Document doc;
    try {
        doc = execucao->documento(entidade, &p, report::PageStorage::TemporaryFile);
    } catch (const report::Cancelled&) {
        // A stopped run shows nothing and counts nothing.
        if (janela)
            janela->close();
        // The statements of a stopped run are still recorded, although it adds no activity entry.
        m_comandos = execucao->comandos();
        mensagem(report::cancelledText());
        return;
    }
    // Closed before the preview opens, so the two windows are not on screen together.
    if (janela)
        janela->close();
    m_comandos = execucao->comandos();
    // Reached only by a run that had rows and was not stopped. The entry is written before the
    // preview, so it does not depend on what the operator does there; the by-bond filter writes
    // none here.
    if (!m_porVinculo)
        FuncaoGeral::addatividade(c.tx, context().dm->operatorName(), QStringLiteral("EMISSAO"),
                                  QStringLiteral("RESSETOR"));

    textprint::DraftOptions rascunho;
    // Bold, italic and underlined for this listing's draft only: a later report prints plain.
    if (o.negrito)
        rascunho.style = textprint::Bold | textprint::Italic | textprint::Underline;
    mostrarDocumento(doc, rascunho);
}

} // namespace listings::reports
