#include "payroll/forms/TFrmRecalculo.h"

#include "data/AppErrors.h"
#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/ProgressWindow.h"
#include "ui/PainelFiltros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll::forms {

TFrmRecalculo::TFrmRecalculo(RecalculoContext contexto, QWidget* parent) : QDialog(parent), m_ctx(std::move(contexto))
{
    setObjectName(QStringLiteral("FrmRecalculo"));
    setWindowTitle(QStringLiteral("Recálculo da Folha"));
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), this));
    CBBTIPOFOLHA = new QComboBox(this);
    CBBTIPOFOLHA->setObjectName(QStringLiteral("CBBTIPOFOLHA"));
    topo->addWidget(CBBTIPOFOLHA, 1);
    CBTipoParcela = new QCheckBox(QStringLiteral("Parcela Final ?"), this);
    CBTipoParcela->setObjectName(QStringLiteral("CBTipoParcela"));
    CBTipoParcela->setVisible(false);
    topo->addWidget(CBTipoParcela);
    raiz->addLayout(topo);

    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.sqlEnv),
                                     m_ctx.errorHandler);
    raiz->addWidget(m_painel->criarVinculos(QStringLiteral("Vínculos"), QStringLiteral("CBMarcar"), this));
    CBMarcar = m_painel->marcar();
    CLBVinculo = m_painel->vinculos();

    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros básicos (Nos campos abaixo use F2 para pesquisar) "), this);
    auto* lFiltros = new QGridLayout(gFiltros);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    m_painel->colocarCampos(
        {k(Cadastro::Vinculo, &EFunc, "EFunc"), k(Cadastro::Orgao, &EOrg, "EOrg"),
         k(Cadastro::Lotacao, &EdtLotacao, "EdtLotacao"), k(Cadastro::Depto, &EDepto, "EDepto"),
         k(Cadastro::Setor, &ESetor, "ESetor"), k(Cadastro::Cargo, &EdtCargo, "EdtCargo"), k(Cadastro::Fonte, &EFonte, "EFonte"),
         k(Cadastro::Evento, &Eeve, "Eeve"), k(Cadastro::NivelSalarial, &ENIvSal, "ENIvSal")},
        lFiltros, 0, gFiltros);
    lFiltros->setColumnStretch(2, 1);
    raiz->addWidget(gFiltros);

    LProg = new QLabel(QStringLiteral("Progresso"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    BTNExecutar = new QPushButton(QStringLiteral("&Executar"), this);
    BTNExecutar->setObjectName(QStringLiteral("BTNExecutar"));
    BTNCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setEnabled(false);
    BTNSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BTNSair->setObjectName(QStringLiteral("BTNSair"));
    botoes->addStretch(1);
    botoes->addWidget(BTNExecutar);
    botoes->addWidget(BTNCancelar);
    botoes->addWidget(BTNSair);
    raiz->addLayout(botoes);

    connect(EFunc, &QLineEdit::editingFinished, this, [this] { EFunc->setText(data::matriculaSete(EFunc->text().trimmed())); });
    connect(CBBTIPOFOLHA, &QComboBox::currentIndexChanged, this,
            [this] { CBTipoParcela->setVisible(decimoEscolhido()); });
    connect(BTNExecutar, &QPushButton::clicked, this, &TFrmRecalculo::BTNExecutarClick);
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
    connect(BTNSair, &QPushButton::clicked, this, &QDialog::reject);

    ui::runGuarded(
        [&] {
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("FRMRECALCULO");
            const FuncaoGeral::DbCtx c = ctx();
            for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
                CBBTIPOFOLHA->addItem(i.texto, i.valor);
            m_painel->carregarVinculos(c.tx);
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmRecalculo::ctx() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.sqlEnv); }

void TFrmRecalculo::aviso(const QString& texto, data::MessageSink::Icon icone, const QString& titulo)
{
    m_ctx.mensagens->show(titulo, texto, icone);
}

bool TFrmRecalculo::decimoEscolhido() const { return CBBTIPOFOLHA->currentText().startsWith(QLatin1Char('D')); }

QString TFrmRecalculo::nomeDe(QLineEdit* campo) const { return m_painel->nomeDe(campo); }

void TFrmRecalculo::BTNExecutarClick()
{
    if (m_rodando)
        return;
    const QString tipo = CBBTIPOFOLHA->currentText().left(1).trimmed();
    if (tipo.isEmpty()) {
        aviso(kMsgInformeTipo);
        return;
    }
    if (!m_ctx.pergunta->askYesNo(QStringLiteral("Atenção"), kMsgConfirmaRecalculo))
        return;
    m_rodando = true;
    m_cancelar = false;
    BTNExecutar->setEnabled(false);
    BTNCancelar->setEnabled(true);
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_ctx.dm->VADIravid;
            const bool parcelaFinal = decimoEscolhido() && CBTipoParcela->isChecked();
            if (decimoEscolhido()) {
                const SelecaoRecalculo ultima = competenciaRecalculo(tx, tipo);
                if (const auto recusa = verificarParcela(ultima.tipoDecimo, parcelaFinal)) {
                    aviso(*recusa);
                    return;
                }
            }
            FiltroRecalculo f;
            f.tipo = tipo;
            f.escolhas.vinculos = m_painel->vinculosMarcados();
            f.escolhas.matricula = EFunc->text().trimmed();
            f.escolhas.orgao = EOrg->text().trimmed();
            f.escolhas.lotacao = EdtLotacao->text().trimmed();
            f.escolhas.depto = EDepto->text().trimmed();
            f.escolhas.setor = ESetor->text().trimmed();
            f.escolhas.cargo = EdtCargo->text().trimmed();
            f.escolhas.fonte = EFonte->text().trimmed();
            f.evento = Eeve->text().trimmed();
            f.nivSal = ENIvSal->text().trimmed();
            SelecaoRecalculo s;
            try {
                s = selecionarRecalculo(tx, f);
            } catch (const data::FiltroBaseErro& e) {
                aviso(e.message());
                return;
            }
            if (s.vinculos.empty()) {
                aviso(kMsgSemRegistros);
                return;
            }
            if (!m_ctx.calcular)
                throw std::logic_error("O cálculo da folha não está disponível.");
            GProg->setMaximum(int(s.vinculos.size()));
            executarRecalculo(tx, {s.ano, s.mes, tipo, tipoDecimoRecalculo(tipo, parcelaFinal)}, s.vinculos,
                              m_ctx.calcular, [this](int n, int total) {
                                  GProg->setValue(n);
                                  LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
                                  ui::ProgressWindow::letEventsThrough();
                                  return !m_cancelar;
                              });
            aviso(kMsgSucesso, data::MessageSink::Icon::Information, data::kAppTitle);
        },
        m_ctx.errorHandler);
    m_rodando = false;
    BTNExecutar->setEnabled(true);
    BTNCancelar->setEnabled(false);
}

void TFrmRecalculo::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

} // namespace payroll::forms
