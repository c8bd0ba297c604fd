#include "courts/forms/TFrmFiltroIN51.h"

#include "courts/ExportacaoCESMA.h"
#include "courts/forms/AndamentoGauge.h"
#include "courts/reports/RelatoriosCESMA.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

namespace courts::forms {

namespace {
const QString kServidoresCsv = QStringLiteral("Servidores.CSV");
const QString kCargosCsv = QStringLiteral("Cargos.CSV");
const QString kNaoEncontrados = QStringLiteral("Não foram encontrados registros");

void desmarcar(QRadioButton* a, QRadioButton* b)
{
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}
} // namespace

TFrmFiltroIN51::TFrmFiltroIN51(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroIN51"));
    setWindowTitle(QStringLiteral("Exportação CESMA - TCE MA"));
    // Only the competence's normal payroll is read: no payroll type, no ordering.
    CBBTIPOFOLHA->setProperty("tag", 1);
    CBMes_ref->setProperty("tag", 1); // the form asks for the month itself
    CBBTIPOFOLHA->hide();
    CBBORDEM->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == CBBTIPOFOLHA || l->buddy() == CBBORDEM)
            l->hide();

    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* arquivo = new QGroupBox(QStringLiteral("Arquivo a ser Gerado"), area);
    auto* la = new QHBoxLayout(arquivo);
    RBServid = new QRadioButton(QStringLiteral("&Servidores CESMA"), arquivo);
    RBServid->setObjectName(QStringLiteral("RBServid"));
    RBCarg = new QRadioButton(QStringLiteral("Car&gos CESMA"), arquivo);
    RBCarg->setObjectName(QStringLiteral("RBCarg"));
    la->addWidget(RBServid);
    la->addWidget(RBCarg);
    grade->addWidget(arquivo, 0, 0);

    auto* exibir = new QGroupBox(QStringLiteral("Exibir"), area);
    auto* le = new QHBoxLayout(exibir);
    RBAtiv = new QRadioButton(QStringLiteral("Apenas A&tivos"), exibir);
    RBAtiv->setObjectName(QStringLiteral("RBAtiv"));
    RBInat = new QRadioButton(QStringLiteral("Apenas &Inativos"), exibir);
    RBInat->setObjectName(QStringLiteral("RBInat"));
    RBAtivInat = new QRadioButton(QStringLiteral("Ativos &e Inativos"), exibir);
    RBAtivInat->setObjectName(QStringLiteral("RBAtivInat"));
    le->addWidget(RBAtiv);
    le->addWidget(RBInat);
    le->addWidget(RBAtivInat);
    grade->addWidget(exibir, 0, 1, 1, 2);

    DECaminho = new QLineEdit(area);
    DECaminho->setObjectName(QStringLiteral("DECaminho"));
    auto* escolher = new QToolButton(area);
    escolher->setText(QStringLiteral("..."));
    connect(escolher, &QToolButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar em"), DECaminho->text());
        if (!d.isEmpty())
            DECaminho->setText(d);
    });
    connect(DECaminho, &QLineEdit::textChanged, this, [this] { DECaminhoChange(); });
    auto* lc = new QLabel(QStringLiteral("Pasta"), area);
    lc->setBuddy(DECaminho);
    grade->addWidget(lc, 1, 0);
    auto* linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(DECaminho);
    linhaPasta->addWidget(escolher);
    grade->addLayout(linhaPasta, 1, 1, 1, 2);

    ECamin = new QLineEdit(area);
    ECamin->setObjectName(QStringLiteral("ECamin"));
    ECamin->setReadOnly(true);
    auto* ls = new QLabel(QStringLiteral("Salvar em"), area);
    grade->addWidget(ls, 2, 0);
    grade->addWidget(ECamin, 2, 1, 1, 2);

    Gauge1 = new QProgressBar(area);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    grade->addWidget(new QLabel(QStringLiteral("Progresso"), area), 3, 0);
    grade->addWidget(Gauge1, 3, 1, 1, 2);

    auto* incons = new QGroupBox(QStringLiteral("Gerar Inconsistências"), area);
    incons->setToolTip(QStringLiteral("Procura as informações obrigatórias da CESMA IN51\n"
                                      "não preenchidas nos cargos e nos órgãos"));
    auto* li = new QHBoxLayout(incons);
    BtInconsOrgao = new QPushButton(QStringLiteral("Ó&rgãos"), incons);
    BtInconsOrgao->setObjectName(QStringLiteral("BtInconsOrgao"));
    BtInconsCargos = new QPushButton(QStringLiteral("&Cargos"), incons);
    BtInconsCargos->setObjectName(QStringLiteral("BtInconsCargos"));
    BtInconsOrgao->setToolTip(incons->toolTip());
    BtInconsCargos->setToolTip(incons->toolTip());
    li->addWidget(BtInconsOrgao);
    li->addWidget(BtInconsCargos);
    grade->addWidget(incons, 4, 0, 1, 3);

    connect(RBServid, &QRadioButton::clicked, this, [this] { RBServidClick(); });
    connect(RBCarg, &QRadioButton::clicked, this, [this] { RBCargClick(); });
    connect(BtInconsOrgao, &QPushButton::clicked, this, [this] { guarded([this] { BtInconsOrgaoClick(); }); });
    connect(BtInconsCargos, &QPushButton::clicked, this, [this] { guarded([this] { BtInconsCargosClick(); }); });

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    RBAtivInat->setChecked(true);
}

TFrmFiltroIN51::~TFrmFiltroIN51() = default;

void TFrmFiltroIN51::showEvent(QShowEvent* e)
{
    ui::TFrmFiltroBase::showEvent(e);
    if (e->spontaneous())
        return;
    desmarcar(RBServid, RBCarg);
    RBAtivInat->setChecked(true);
}

FuncaoGeral::DbCtx TFrmFiltroIN51::ctx()
{
    FuncaoGeral::DbCtx c = db();
    c.env.mensagens = &sink();
    return c;
}

ui::IQuestion& TFrmFiltroIN51::perguntar()
{
    if (pergunta)
        return *pergunta;
    if (context().question)
        return *context().question;
    if (!m_pergunta)
        m_pergunta = std::make_unique<ui::MessageBoxQuestion>(this);
    return *m_pergunta;
}

void TFrmFiltroIN51::DECaminhoChange()
{
    const QString pasta = DECaminho->text().trimmed();
    if (pasta.isEmpty()) {
        ECamin->clear();
        return;
    }
    if (RBServid->isChecked())
        ECamin->setText(pasta + u'/' + kServidoresCsv);
    else if (RBCarg->isChecked())
        ECamin->setText(pasta + u'/' + kCargosCsv);
    else {
        sink().show(data::kAppTitle, QStringLiteral("Informe qual o arquivo a ser gerado"));
        ECamin->clear();
    }
}

void TFrmFiltroIN51::RBServidClick()
{
    if (!ECamin->text().isEmpty())
        ECamin->setText(ECamin->text().replace(kCargosCsv, kServidoresCsv));
}

void TFrmFiltroIN51::RBCargClick()
{
    if (!ECamin->text().isEmpty())
        ECamin->setText(ECamin->text().replace(kServidoresCsv, kCargosCsv));
}

void TFrmFiltroIN51::RelCriticasOrgaoiIN51()
{
    const FuncaoGeral::DbCtx c = ctx();
    const report::DataSource d = cesma::orgaosSemUnidade(c, ENumOrg ? ENumOrg->text() : QString());
    if (!d.hasRow(0)) {
        sink().show(data::kAttentionTitle, QStringLiteral("Não foram encontradas inconsistências."),
                    data::MessageSink::Icon::Warning);
        return;
    }
    mostrarDocumento(report::layout(cesma::reports::TRptCriticasOrgaoIN51::definicao(data::entidadeRelatorio(c, true)), d));
}

void TFrmFiltroIN51::RelCriticasCargosiIN51()
{
    const FuncaoGeral::DbCtx c = ctx();
    const report::DataSource d = cesma::cargosSemDados(c, ECargo->text());
    if (!d.hasRow(0)) {
        sink().show(data::kAttentionTitle, QStringLiteral("Não foram encontradas inconsistências."),
                    data::MessageSink::Icon::Warning);
        return;
    }
    mostrarDocumento(report::layout(cesma::reports::TRptCriticasCargosIN51::definicao(data::entidadeRelatorio(c, true)), d));
}

void TFrmFiltroIN51::BtInconsOrgaoClick() { RelCriticasOrgaoiIN51(); }

void TFrmFiltroIN51::BtInconsCargosClick()
{
    try {
        RelCriticasCargosiIN51();
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
    }
}

void TFrmFiltroIN51::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const FuncaoGeral::DbCtx c = ctx();
    if (!RBServid->isChecked() && !RBCarg->isChecked())
        recusar(QStringLiteral("Informe o tipo de arquivo a ser gerado!"));
    AndamentoGauge andamento(Gauge1, nullptr);
    bool vazio = false;
    try {
        if (RBServid->isChecked()) {
            if (cesma::existemOrgaosSemUnidade(c)) {
                sink().show(data::kAppTitle, QStringLiteral("Existem Órgãos sem a informação da Unidade CESMA. Clique em "
                                                            "OK para ver o relatório."));
                RelCriticasOrgaoiIN51();
                throw data::Abort();
            }
            if (EAno->text().trimmed().isEmpty())
                recusar(QStringLiteral("Informe o ano da competência"));
            if (CBMes_ref->currentText().left(2).trimmed().isEmpty())
                recusar(QStringLiteral("Informe o mês da competência"));
            if (ECamin->text().trimmed().isEmpty())
                recusar(QStringLiteral("Informe o caminho onde o arquivo deve ser salvo"));
            cesma::OpcoesServidores o;
            o.escolhas = escolhas();
            o.situacao = RBAtiv->isChecked()   ? cesma::Situacao::Ativos
                         : RBInat->isChecked() ? cesma::Situacao::Inativos
                                               : cesma::Situacao::Todos;
            const auto r = cesma::gravarServidores(c, o, ECamin->text().trimmed(), andamento, &vazio);
            Gauge1->setValue(0);
            if (r != data::ResultadoExportacao::Gerada) {
                sink().show(data::kAppTitle, QStringLiteral("Erro ao gerar arquivo de servidores"));
                return;
            }
            if (vazio) {
                sink().show(data::kAppTitle, kNaoEncontrados);
                return;
            }
            if (!perguntar().askYesNo(data::kAppTitle, QStringLiteral("Arquivo de Servidores CESMA gerado com sucesso. "
                                                                      "Deseja visualizar relatório com os dados exportados?")))
                return;
            const report::DataSource d = cesma::servidores(c, o);
            if (!d.hasRow(0)) {
                sink().show(data::kAppTitle, kNaoEncontrados);
                return;
            }
            mostrarDocumento(report::layout(cesma::reports::TRptIN51ExportOrgao::definicao(data::entidadeRelatorio(c, true)), d));
            return;
        }
        if (cesma::existemCargosSemDados(c)) {
            sink().show(data::kAppTitle,
                        QStringLiteral("Existem Cargos sem as informações da CESMA. Clique em OK para ver o relatório."));
            RelCriticasCargosiIN51();
            throw data::Abort();
        }
        if (ECamin->text().trimmed().isEmpty())
            recusar(QStringLiteral("Informe o caminho onde o arquivo deve ser salvo"));
        const QString cargo = ECargo->text().trimmed();
        const auto r = cesma::gravarCargos(c, cargo, ECamin->text().trimmed(), andamento, &vazio);
        Gauge1->setValue(0);
        if (r != data::ResultadoExportacao::Gerada) {
            sink().show(data::kAppTitle, QStringLiteral("Erro ao gerar arquivo de cargos"));
            return;
        }
        if (vazio) {
            sink().show(data::kAppTitle, kNaoEncontrados);
            return;
        }
        if (!perguntar().askYesNo(data::kAppTitle, QStringLiteral("Arquivo de Cargos CESMA gerado com sucesso. Deseja "
                                                                  "visualizar relatório com os dados exportados?")))
            return;
        const report::DataSource d = cesma::cargos(c, cargo);
        if (!d.hasRow(0)) {
            sink().show(data::kAppTitle, kNaoEncontrados);
            return;
        }
        mostrarDocumento(report::layout(cesma::reports::TRptIN51ExportCargo::definicao(data::entidadeRelatorio(c, true)), d));
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    }
}

} // namespace courts::forms
