#include "reports/listings/reports/TFrmFiltroRptFolhaLotacao.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptfolha.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace listings::reports {

TFrmFiltroRptFolhaLotacao::TFrmFiltroRptFolhaLotacao(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFolhaLotacao"));
    setWindowTitle(QStringLiteral("Relatório de folha de pagamento por Lotação"));
    // The listing has its own order.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* principal = new QVBoxLayout(area);
    principal->setContentsMargins(0, 0, 0, 0);

    auto* campos = new QGridLayout;
    auto rotulo = [area](const QString& t) { return new QLabel(t, area); };
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EEve));
    EEve->setFixedWidth(70);
    EEve->installEventFilter(this);
    LEve = new QLabel(area);
    LEve->setObjectName(QStringLiteral("LEve"));
    LEve->setMinimumWidth(150);
    DeEmiss = new ui::CampoData(area);
    DeEmiss->setObjectName(QStringLiteral("DeEmiss"));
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
    cbExpNom = new QCheckBox(QStringLiteral("Dados do Expediente de Nomeação"), area);
    cbExpNom->setObjectName(QStringLiteral("cbExpNom"));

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
    auto* outros = new QGroupBox(QStringLiteral(" Outros Filtros "), area);
    outros->setObjectName(QStringLiteral("GBOutros"));
    auto* outrosL = new QHBoxLayout(outros);
    outrosL->addWidget(new QLabel(QStringLiteral("Nível"), outros));
    outrosL->addWidget(CBBNIVEL);
    campos->addWidget(outros, 1, 3, 1, 2);
    campos->addWidget(rotulo(QStringLiteral("Informações:")), 2, 0);
    campos->addWidget(EInformacoes, 2, 1, 1, 4);
    campos->addWidget(cbExpNom, 3, 0, 1, 4);
    campos->setColumnStretch(2, 1);

    auto* grupos = new QVBoxLayout;
    grupos->addWidget(RBGConta);
    grupos->addWidget(m_outros.admissao);

    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    imprimir->setObjectName(QStringLiteral("GBImprimir"));
    auto* grade = new QGridLayout(imprimir);
    grade->setVerticalSpacing(2);
    QList<QCheckBox*> lembradas;
    int n = 0;
    auto caixa = [&](QCheckBox*& c, const char* nome, const char* texto, bool lembrar) {
        c = new QCheckBox(QString::fromUtf8(texto), imprimir);
        c->setObjectName(QString::fromLatin1(nome));
        grade->addWidget(c, n / 4, n % 4);
        ++n;
        if (lembrar)
            lembradas << c;
    };
    caixa(CBAssFunc, "CBAssFunc", "Ass. funcionário", true);
    caixa(CBAssGest, "CBAssGest", "Ass. responsável", true);
    caixa(CbAdmiss, "CbAdmiss", "Dta. admissão", true);
    caixa(CBFUNC_SEM_PROC, "CBFUNC_SEM_PROC", "Func. Afastados", true);
    caixa(CBDataHOra, "CBDataHOra", "Data/Hora", true);
    caixa(CBNivSal, "CBNivSal", "Exibir nível salarial", true);
    caixa(CBCH, "CBCH", "Cargas horárias", false);
    caixa(CBNegrito, "CBNegrito", "Negrito (modo matricial)", true);
    caixa(CBLetrasGrandes, "CBLetrasGrandes", "Letras Grandes", true);
    caixa(CBDadosFiltro, "CBDadosFiltro", "Dados do filtro", true);
    caixa(CBEveZerado, "CBEveZerado", "Eventos Zerados", false);
    caixa(CBGozoFerias, "CBGozoFerias", "Obs. de gozo de férias", false);
    lembrarCaixas(lembradas);

    auto* linha = new QHBoxLayout;
    linha->addLayout(campos, 1);
    linha->addLayout(grupos);
    principal->addLayout(linha);
    principal->addWidget(imprimir);

    connect(EEve, &QLineEdit::textChanged, this, [this] {
        const QString codigo = EEve->text().trimmed();
        if (codigo.isEmpty()) {
            LEve->clear();
            return;
        }
        guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
    });

    mostrarDocumento = [this](const report::Document& doc, const textprint::DraftOptions& rascunho) {
        report::PreviewDialog preview(doc, this);
        textprint::addDraftOutput(preview, rascunho);
        preview.exec();
    };
    resize(1120, 680);
}

bool TFrmFiltroRptFolhaLotacao::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in "Evento": the event search writes the chosen code.
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

OpcoesFolhaLotacao TFrmFiltroRptFolhaLotacao::opcoes() const
{
    OpcoesFolhaLotacao o;
    o.escolhas = escolhas();
    data::OpcoesFiltroFolha& f = o.filtro;
    m_outros.aplicar(f);
    f.evento = EEve->text().trimmed();
    f.eventosZerados = CBEveZerado->isChecked();

    o.ano = o.escolhas.ano;
    o.mes = o.escolhas.mes;
    o.tipoFolha = CBBTIPOFOLHA->currentText().left(1);
    o.informacoes = EInformacoes->text();
    o.mostrarDataHora = CBDataHOra->isChecked();
    o.mostrarCh = CBCH->isChecked();
    o.letrasGrandes = CBLetrasGrandes->isChecked();
    o.negrito = CBNegrito->isChecked();
    o.mostrarAdmissao = CbAdmiss->isChecked();
    o.assinaturaFunc = CBAssFunc->isChecked();
    o.assinaturaGestor = CBAssGest->isChecked();
    o.mostrarFiltros = CBDadosFiltro->isChecked();
    o.mostrarNivel = CBNivSal->isChecked();
    o.ferias = CBGozoFerias->isChecked();
    o.expNomeacao = cbExpNom->isChecked();
    o.funcSemProc = CBFUNC_SEM_PROC->isChecked();
    return o;
}

void TFrmFiltroRptFolhaLotacao::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    for (ui::CampoData* d : {DeEmiss, deInicio, deFim})
        if (!d->vazio() && !d->valida()) {
            d->setFocus();
            recusar(QStringLiteral("'%1' não é uma data válida.").arg(d->text()));
        }

    const OpcoesFolhaLotacao o = opcoes();
    FuncaoGeral::DbCtx c = db();
    std::unique_ptr<ExecucaoFolhaLotacao> execucao;
    try {
        execucao = std::make_unique<ExecucaoFolhaLotacao>(c.tx, o);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    m_comandos = execucao->comandos();
    if (execucao->vazia()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    const report::Document doc =
        execucao->documento(data::entidadeRelatorio(c, true), nullptr, report::PageStorage::TemporaryFile);
    m_comandos = execucao->comandos();
    textprint::DraftOptions rascunho;
    // Bold, italic and underlined for this listing's draft only: a later report prints plain.
    if (o.negrito)
        rascunho.style = textprint::Bold | textprint::Italic | textprint::Underline;
    mostrarDocumento(doc, rascunho);
}

} // namespace listings::reports
