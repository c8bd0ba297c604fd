#include "payslips/forms/TFrmFiltroRptContraCheque.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/reports/TContraChequeMod8.h"
#include "payslips/ConjuntoContraCheque.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"
#include "ui/TFrmProgressoRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace payslips::forms {

namespace {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kSemModelo = QStringLiteral("Selecione o modelo de contracheque.");
constexpr int kModeloPadrao = 6;

// Filled edits only; a blank edit leaves blanks in METADADOS.
QString campoHistorico(const QLineEdit* e) { return e->text().leftJustified(10, u' '); }

} // namespace

TFrmFiltroRptContraCheque::TFrmFiltroRptContraCheque(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptContraCheque"));
    setWindowTitle(QStringLiteral("Contracheque"));

    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - NOME"), QStringLiteral("2 - ÓRGÃO"), QStringLiteral("3 - LOTAÇÃO"),
                        QStringLiteral("4 - DEPARTAMENTO"), QStringLiteral("5 - SETOR"), QStringLiteral("6 - CARGO"),
                        QStringLiteral("7 - FONTE")});
    CBBORDEM->setCurrentIndex(-1);

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [area](const QString& t) { return new QLabel(t, area); };
    auto caixa = [area](const QString& nome, const QString& t) {
        auto* c = new QCheckBox(t, area);
        c->setObjectName(nome);
        return c;
    };

    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setFixedWidth(50);
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EEve));
    EEve->setFixedWidth(70);
    EEve->installEventFilter(this);
    LEve = new QLabel(area);
    LEve->setObjectName(QStringLiteral("LEve"));
    CBBModelo = new QComboBox(area);
    CBBModelo->setObjectName(QStringLiteral("CBBModelo"));
    for (int i = 1; i <= 8; ++i)
        CBBModelo->addItem(QStringLiteral("Modelo %1").arg(i));
    CBBModelo->setCurrentIndex(-1);
    CBNivSal = caixa(QStringLiteral("CBNivSal"), QStringLiteral("Exibir nível salarial"));
    CBMsg = caixa(QStringLiteral("CBMsg"), QStringLiteral("Exibir Mensagens"));
    LApartir = rotulo(QStringLiteral("A partir de"));
    SEIni = new QSpinBox(area);
    SEIni->setObjectName(QStringLiteral("SEIni"));
    SEIni->setRange(1, 999999);
    CbDuasVias = caixa(QStringLiteral("CbDuasVias"), QStringLiteral("Duas Vias"));
    cbendereco = caixa(QStringLiteral("cbendereco"), QStringLiteral("Exibir Endereço"));
    CBPagina = caixa(QStringLiteral("CBPagina"), QStringLiteral("Folha Individual"));
    CBDadosB = caixa(QStringLiteral("CBDadosB"), QStringLiteral("Dados Bancários"));
    CBDadosB->setChecked(true);
    cbcCC = caixa(QStringLiteral("cbcCC"), QStringLiteral("Exibir Cargo 2"));
    CBMargem = caixa(QStringLiteral("CBMargem"), QStringLiteral("Exibir Margem Consignada"));

    g->addWidget(rotulo(QStringLiteral("Banco")), 0, 0);
    g->addWidget(EBanco, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Evento")), 0, 2);
    g->addWidget(EEve, 0, 3);
    g->addWidget(LEve, 0, 4, 1, 2);
    g->addWidget(CBBModelo, 1, 0, 1, 2);
    g->addWidget(CBNivSal, 1, 2, 1, 2);
    g->addWidget(CBMsg, 1, 4);
    g->addWidget(LApartir, 2, 0);
    g->addWidget(SEIni, 2, 1);
    g->addWidget(CbDuasVias, 2, 2, 1, 2);
    g->addWidget(cbendereco, 3, 0, 1, 2);
    g->addWidget(CBPagina, 3, 2, 1, 2);
    g->addWidget(CBDadosB, 3, 4);
    g->addWidget(cbcCC, 4, 0, 1, 2);
    g->addWidget(CBMargem, 4, 2, 1, 3);

    connect(CBBModelo, &QComboBox::currentIndexChanged, this, [this] { CBBModeloChange(); });
    connect(EEve, &QLineEdit::textChanged, this, [this] { EEveChange(); });
    CBBModeloChange();

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    mostrarTexto = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> preview(textprint::previewDialog(doc, this));
        preview->exec();
    };
}

int TFrmFiltroRptContraCheque::modeloEscolhido() const { return CBBModelo->currentIndex() + 1; }

void TFrmFiltroRptContraCheque::selecionarModeloPadrao()
{
    std::optional<qlonglong> padrao;
    db::Query q(db().tx, QStringLiteral("SELECT FIRST 1 MODELO_CONTRACHEQUE_PADRAO FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    q.execute();
    if (q.next() && !q.value(0).isNull())
        padrao = q.value(0).toInt();
    if (!padrao || *padrao < 0)
        CBBModelo->setCurrentIndex(kModeloPadrao - 1);
    else
        CBBModelo->setCurrentIndex(*padrao < CBBModelo->count() ? int(*padrao) : -1);
}

void TFrmFiltroRptContraCheque::showEvent(QShowEvent* e)
{
    ui::TFrmFiltroBase::showEvent(e);
    if (!m_modeloLido) {
        m_modeloLido = true;
        guarded([this] { selecionarModeloPadrao(); });
    }
}

bool TFrmFiltroRptContraCheque::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in "Evento": the event search writes the chosen code.
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TFrmFiltroRptContraCheque::CBBModeloChange()
{
    // A hidden box keeps its state and is still read.
    const int m = modeloEscolhido();
    CBMsg->setVisible(m == 2);
    CBNivSal->setVisible(m == 3);
    LApartir->setVisible(m == 4 || m == 5);
    SEIni->setVisible(m == 4 || m == 5);
    CbDuasVias->setVisible(m == 6);
}

void TFrmFiltroRptContraCheque::EEveChange()
{
    const QString codigo = EEve->text().trimmed();
    if (codigo.isEmpty()) {
        LEve->clear();
        return;
    }
    guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
}

reports::OpcoesModelo TFrmFiltroRptContraCheque::opcoes() const
{
    reports::OpcoesModelo o;
    o.base.exibirNivelSalarial = CBNivSal->isChecked();
    o.base.exibirCargoComissionado = cbcCC->isChecked();
    o.exibirMensagens = CBMsg->isChecked();
    o.porFolha = true;
    o.dadosBancarios = CBDadosB->isChecked();
    o.folhaIndividual = CBPagina->isChecked();
    o.exibirEndereco = cbendereco->isChecked();
    o.exibirMargem = CBMargem->isChecked();
    o.anoRef = EAno->text().trimmed();
    o.mesRef = CBMes_ref->currentText().left(2);
    o.tipoFolhaRef = CBBTIPOFOLHA->currentText().left(1);
    o.aPartirDe = SEIni->value();
    return o;
}

QString TFrmFiltroRptContraCheque::textoOperacao(const QDate& data, const QTime& hora) const
{
    QString op = QStringLiteral("Emissão de Contracheque. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss"))
                 + QStringLiteral(". Competência: ") + EAno->text().trimmed() + CBMes_ref->currentText().left(2)
                 + QStringLiteral(", Tipo de Folha: ") + CBBTIPOFOLHA->currentText().left(1);
    const std::pair<const char*, const QLineEdit*> campos[] = {
        {". Funcionário: ", EMatricula}, {". Órgão: ", ENumOrg},  {". Unid. Orç.: ", ENUM_UO},
        {". Setor: ", ESetor},           {". Lotação: ", ELotacao}, {". Departamento: ", EDepto},
        {". Cargo: ", ECargo},           {". Fonte: ", Efonte}};
    for (const auto& [titulo, edit] : campos)
        if (edit && !edit->text().isEmpty())
            op += QString::fromUtf8(titulo) + edit->text();
    return op;
}

QString TFrmFiltroRptContraCheque::metadados() const
{
    return campoHistorico(EMatricula) + campoHistorico(EOrg) + campoHistorico(ESetor);
}

void TFrmFiltroRptContraCheque::SalvaHistoricoRegistro()
{
    const QDate hoje = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    FuncaoGeral::preencheHistoricoRegistros(db().tx, context().dm->operatorName(), metadados(), EAno->text().trimmed(),
                                            CBMes_ref->currentText().left(2), textoOperacao(hoje, agora), QString(),
                                            agora, hoje);
}

void TFrmFiltroRptContraCheque::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const int n = modeloEscolhido();
    if (n == 0)
        recusar(kSemModelo);
    const reports::ModeloContraCheque* modelo = reports::modeloContraCheque(n);
    if (!modelo)
        recusar(QStringLiteral("O modelo de contracheque escolhido não está disponível."));
    // Two copies only with model 6, even when the box was ticked under it before.
    duas_vias = CbDuasVias->isChecked() && n == 6;

    EscolhasContraCheque e;
    e.filtro = escolhas();
    e.banco = EBanco->text().trimmed();
    e.evento = EEve->text().trimmed();
    if (CBBORDEM->currentIndex() >= 0 && !CBBORDEM->currentText().isEmpty())
        e.ordem = CBBORDEM->currentText().at(0);
    e.duasVias = duas_vias;

    FuncaoGeral::DbCtx c = db();
    ConsultaContraCheque consulta;
    try {
        consulta = consultaContraCheque(e, temHistorico(c.tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha));
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    const report::DataSource linhas = cursorContraCheque(c.tx, consulta, modelo->colunas());
    if (linhas.isEmpty()) {
        mensagem(kConsultaVazia);
        return;
    }

    reports::OpcoesModelo o = opcoes();
    FiltroMensagens fm;
    fm.avancado = e.filtro.avancado;
    fm.funcionario = EFuncionario->text();
    fm.matricula = data::matriculaSete(EMatricula->text());
    fm.setor = ENum_Setor->text();
    fm.orgao = ENumOrg->text();
    fm.cargo = ECargo->text();
    fm.fonte = Efonte->text();
    fm.lotacao = ELotacao->text();
    fm.depto = EDepto->text();
    fm.unidOrc = ENUM_UO->text();
    fm.matriculas = e.filtro.listaFunc;
    fm.orgaos = e.filtro.listaOrgao;
    fm.lotacoes = e.filtro.listaLota;
    fm.cargos = e.filtro.listaCargo;
    fm.deptos = e.filtro.listaDepto;
    fm.setores = e.filtro.listaSetor;
    fm.fontes = e.filtro.listaFonte;
    o.mensagemCorrente = carregaMensagem(c.tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha, fm);

    const report::EntityInfo info = data::entidadeRelatorio(c, true);
    // The address too: model 8 prints it.
    reports::EntidadeContraCheque entidade = reports::entidadeContraCheque(data::entidadeEmUso(c));
    entidade.logo = info.logo;
    FigurasContraCheque figuras(c.tx);

    std::unique_ptr<ui::TFrmProgressoRpt> janela;
    std::function<bool(int, int)> passo = progresso;
    if (!passo) {
        janela = std::make_unique<ui::TFrmProgressoRpt>(this);
        janela->show();
        passo = [w = janela.get()](int feito, int total) { return w->avancar(feito, total); };
    }
    const report::Progress p{passo};
    reports::SaidaContraCheque saida;
    try {
        saida = reports::gerarContraCheques(n, linhas, figuras, entidade, o, &p, report::PageStorage::TemporaryFile);
    } catch (const report::Cancelled&) {
        // A stopped run shows nothing and records nothing.
        if (janela)
            janela->close();
        mensagem(report::cancelledText());
        return;
    }
    if (janela)
        janela->close();

    if (saida.documento)
        mostrarDocumento(*saida.documento);
    else if (saida.texto)
        mostrarTexto(*saida.texto);
    if (n == 2 || n == 4 || n == 5 || n == 6 || n == 7)
        FuncaoGeral::addatividade(c.tx, context().dm->operatorName(), QStringLiteral("EMISSAO"),
                                  QStringLiteral("EMICONTC"));
    SalvaHistoricoRegistro();
}

} // namespace payslips::forms
