#include "payroll/forms/TFrmReajuste.h"

#include "data/AppErrors.h"
#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payroll/forms/TFrmRecalculo.h"
#include "payroll/reports/TRptReaj.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoData.h"
#include "ui/PainelFiltros.h"
#include "ui/TFrmStatus.h"

#include <QButtonGroup>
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
#include <QRadioButton>
#include <QVBoxLayout>

namespace payroll::forms {

namespace {

// An amount or percentage as typed: "1.234,56", "1234,56", "1234.56", "10 %"; empty is 0.
std::optional<sys::Currency> lerValorReajuste(const QString& texto)
{
    QString t = texto;
    t.remove(u'%').remove(QStringLiteral("R$")).remove(u' ');
    if (t.isEmpty())
        return sys::Currency();
    if (t.contains(u','))
        t.remove(u'.');
    return sys::Currency::parse(t);
}

} // namespace

TFrmReajuste::TFrmReajuste(ReajusteContext contexto, QWidget* parent) : QDialog(parent), m_ctx(std::move(contexto))
{
    setObjectName(QStringLiteral("FrmReajuste"));
    setWindowTitle(QStringLiteral("Reajuste Salarial"));
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }
    auto* raiz = new QVBoxLayout(this);
    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    auto* grade = new QGridLayout(gFiltros);
    int linha = 0;

    grade->addWidget(new QLabel(QStringLiteral("Salário entre"), gFiltros), linha, 0);
    JvVESal = new QLineEdit(gFiltros);
    JvVESal->setObjectName(QStringLiteral("JvVESal"));
    JvVESalFim = new QLineEdit(gFiltros);
    JvVESalFim->setObjectName(QStringLiteral("JvVESalFim"));
    auto* faixa = new QHBoxLayout;
    faixa->addWidget(JvVESal);
    faixa->addWidget(new QLabel(QStringLiteral("e"), gFiltros));
    faixa->addWidget(JvVESalFim);
    grade->addLayout(faixa, linha++, 1);

    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.sqlEnv),
                                     m_ctx.errorHandler);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    linha = m_painel->colocarCampos({k(Cadastro::Evento, &Eeve, "Eeve"), k(Cadastro::Orgao, &EOrg, "EOrg"),
                                     k(Cadastro::Lotacao, &ELota, "ELota"), k(Cadastro::Depto, &EDepto, "EDepto"),
                                     k(Cadastro::Setor, &ESetor, "ESetor"), k(Cadastro::Cargo, &ECargo, "ECargo"),
                                     k(Cadastro::Fonte, &EFonte, "EFonte")},
                                    grade, linha, gFiltros, ui::DisposicaoCampos::NomeAoLado);

    grade->addWidget(new QLabel(QStringLiteral("Período da Admissão"), gFiltros), linha, 0);
    DeIniPeriodo = new ui::CampoData(gFiltros);
    DeIniPeriodo->setObjectName(QStringLiteral("DeIniPeriodo"));
    DEFimPeriodo = new ui::CampoData(gFiltros);
    DEFimPeriodo->setObjectName(QStringLiteral("DEFimPeriodo"));
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Início"), gFiltros));
    periodo->addWidget(DeIniPeriodo);
    periodo->addWidget(new QLabel(QStringLiteral("Fim"), gFiltros));
    periodo->addWidget(DEFimPeriodo);
    grade->addLayout(periodo, linha++, 1);

    auto* gVinc = m_painel->criarVinculos(QStringLiteral("Selecione os Vínculos "), QStringLiteral("ComboBox1"), gFiltros);
    ComboBox1 = m_painel->marcar();
    CLBVinculo = m_painel->vinculos();
    grade->addWidget(gVinc, linha++, 0, 1, 2);

    auto* gTipo = new QGroupBox(QStringLiteral("Tipo de Reajuste "), gFiltros);
    gTipo->setObjectName(QStringLiteral("RgTpReajuste"));
    auto* lTipo = new QHBoxLayout(gTipo);
    RbMoeda = new QRadioButton(QStringLiteral("Moeda"), gTipo);
    RbMoeda->setObjectName(QStringLiteral("RbMoeda"));
    RbPercentual = new QRadioButton(QStringLiteral("Percentual"), gTipo);
    RbPercentual->setObjectName(QStringLiteral("RbPercentual"));
    // Nothing chosen at start (read as "Percentual"): the buttons are not exclusive until one is clicked.
    auto* grupo = new QButtonGroup(gTipo);
    grupo->addButton(RbMoeda, 0);
    grupo->addButton(RbPercentual, 1);
    lTipo->addWidget(RbMoeda);
    lTipo->addWidget(RbPercentual);
    grade->addWidget(gTipo, linha, 0);
    auto* lValor = new QHBoxLayout;
    lValor->addWidget(new QLabel(QStringLiteral("Valor"), gFiltros));
    JvVEValor = new QLineEdit(gFiltros);
    JvVEValor->setObjectName(QStringLiteral("JvVEValor"));
    lValor->addWidget(JvVEValor);
    grade->addLayout(lValor, linha++, 1);

    grade->addWidget(new QLabel(QStringLiteral("Tipo de salário"), gFiltros), linha, 0);
    CBBTPSAL = new QComboBox(gFiltros);
    CBBTPSAL->setObjectName(QStringLiteral("CBBTPSAL"));
    CBBTPSAL->setEditable(true);
    CBBTPSAL->addItems({QStringLiteral("SB - Salário Base"), QStringLiteral("CS - Complemento Salarial")});
    CBBTPSAL->setCurrentIndex(-1);
    grade->addWidget(CBBTPSAL, linha++, 1);
    raiz->addWidget(gFiltros);

    auto* gProg = new QGroupBox(QStringLiteral("Progresso"), this);
    auto* lProg = new QVBoxLayout(gProg);
    GProg = new QProgressBar(gProg);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    LProg = new QLabel(gProg);
    LProg->setObjectName(QStringLiteral("LProg"));
    lProg->addWidget(GProg);
    lProg->addWidget(LProg);
    raiz->addWidget(gProg);

    auto* botoes = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    bsSkinButton1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    botoes->addWidget(bsSkinButton1);
    raiz->addLayout(botoes);

    for (QLineEdit* e : {JvVESal, JvVESalFim})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (const auto v = lerValorReajuste(e->text()); v && !e->text().trimmed().isEmpty())
                e->setText(report::formatNumber(*v, QStringLiteral("###,##0.00")));
        });
    connect(JvVEValor, &QLineEdit::editingFinished, this, &TFrmReajuste::formatarValor);
    connect(grupo, &QButtonGroup::idClicked, this, [this] { formatarValor(); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmReajuste::BtnOKClick);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFrmReajuste::bsSkinButton1Click);

    ui::runGuarded(
        [&] {
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("FRMREAJUSTE");
            m_painel->carregarVinculos(ctx().tx, [](std::int64_t codigo, const QString& nome) {
                return QString::number(codigo) + QStringLiteral("  -  ") + nome;
            });
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmReajuste::ctx() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.sqlEnv); }

void TFrmReajuste::aviso(const QString& texto)
{
    m_ctx.mensagens->show(QStringLiteral("Atenção"), texto, data::MessageSink::Icon::Warning);
}

TipoReajuste TFrmReajuste::tipo() const
{
    return RbMoeda->isChecked() ? TipoReajuste::Moeda : TipoReajuste::Percentual;
}

void TFrmReajuste::formatarValor()
{
    const auto v = lerValorReajuste(JvVEValor->text());
    if (!v || JvVEValor->text().trimmed().isEmpty())
        return;
    JvVEValor->setText(tipo() == TipoReajuste::Percentual
                           ? report::formatNumber(*v, QStringLiteral("##0.00")) + QStringLiteral(" %")
                           : report::formatNumber(*v, QStringLiteral("###,##0.00")));
}

QString TFrmReajuste::nomeDe(QLineEdit* campo) const { return m_painel->nomeDe(campo); }

void TFrmReajuste::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control; Esc closes (reject).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

std::optional<FiltroReajuste> TFrmReajuste::filtro()
{
    FiltroReajuste f;
    for (QLineEdit* e : {JvVESal, JvVESalFim, JvVEValor}) {
        const auto v = lerValorReajuste(e->text());
        if (!v) {
            aviso(QStringLiteral("O valor \"%1\" não é válido.").arg(e->text().trimmed()));
            e->setFocus();
            return std::nullopt;
        }
        (e == JvVESal ? f.salarioIni : e == JvVESalFim ? f.salarioFim : f.valor) = *v;
    }
    f.evento = Eeve->text().trimmed();
    f.orgao = EOrg->text().trimmed();
    f.lotacao = ELota->text().trimmed();
    f.depto = EDepto->text().trimmed();
    f.setor = ESetor->text().trimmed();
    f.cargo = ECargo->text().trimmed();
    f.fonte = EFonte->text().trimmed();
    f.vinculos = m_painel->vinculosMarcados();
    f.tipo = tipo();
    f.tipoSalario = CBBTPSAL->currentText();
    for (ui::CampoData* d : {DeIniPeriodo, DEFimPeriodo})
        if (!d->vazio() && !d->valida()) {
            aviso(QStringLiteral("A data \"%1\" não é válida.").arg(d->text().trimmed()));
            d->setFocus();
            return std::nullopt;
        }
    if (DeIniPeriodo->valida() && DEFimPeriodo->valida()) {
        f.admissaoIni = DeIniPeriodo->data();
        f.admissaoFim = DEFimPeriodo->data();
    }
    return f;
}

void TFrmReajuste::BtnOKClick()
{
    if (m_rodando)
        return;
    const std::optional<FiltroReajuste> f = filtro();
    if (!f)
        return;
    if (const QString recusa = validarReajuste(*f); !recusa.isEmpty()) {
        aviso(recusa);
        return;
    }
    if (!m_ctx.pergunta->askYesNo(QStringLiteral("Atenção"), kMsgConfirmaRecalculo))
        return;
    m_rodando = true;
    ui::TFrmStatus* status = nullptr;
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_ctx.dm->VADIravid;
            const SelecaoReajuste s = selecionarReajuste(tx, *f);
            if (s.linhas.empty()) {
                aviso(kMsgSemRegistros);
                return;
            }
            GProg->setValue(0);
            status = new ui::TFrmStatus(this);
            status->setWindowTitle(QStringLiteral("Reajuste Salarial"));
            status->permitirCancelar();
            status->show();
            try {
                executarReajuste(tx, s, m_ctx.usuario, m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate(), *m_ctx.mensagens,
                                 [this, status](int n, int total) {
                                     status->atualizar(n, total);
                                     const QString texto = QStringLiteral("Funcionário %1 de %2").arg(n).arg(total);
                                     status->Lprog->setText(texto);
                                     GProg->setMaximum(total);
                                     GProg->setValue(n);
                                     LProg->setText(texto);
                                     ui::ProgressWindow::letEventsThrough();
                                     return !status->cancelado();
                                 });
            } catch (const data::Abort&) {
                // "Cancelar": everything is as before the OK.
                status->fechar();
                status = nullptr;
                GProg->setValue(0);
                LProg->clear();
                return;
            }
            status->fechar();
            status = nullptr;
            GProg->setValue(GProg->maximum());
            m_ctx.mensagens->show(data::kAppTitle, kMsgSucesso, data::MessageSink::Icon::Information);
        },
        m_ctx.errorHandler);
    if (status)
        status->fechar();
    m_rodando = false;
}

void TFrmReajuste::bsSkinButton1Click()
{
    const std::optional<FiltroReajuste> f = filtro();
    if (!f)
        return;
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx c = ctx();
            SelecaoReajuste s;
            try {
                s = selecionarReajuste(c.tx, *f);
            } catch (const data::FiltroBaseErro& e) {
                aviso(e.message());
                return;
            }
            const auto codigoNome = [this](QLineEdit* e) {
                const QString nome = nomeDe(e);
                return nome.isEmpty() ? QString() : e->text().trimmed() + QStringLiteral(" - ") + nome;
            };
            reports::TRptReaj::Cabecalho cab;
            cab.orgao = codigoNome(EOrg);
            cab.lotacao = codigoNome(ELota);
            cab.depto = codigoNome(EDepto);
            cab.setor = codigoNome(ESetor);
            cab.fonte = codigoNome(EFonte);
            cab.cargo = codigoNome(ECargo);
            cab.salarioIni = f->salarioIni;
            cab.tipo = f->tipo;
            cab.valor = f->valor;
            cab.tipoSalario = f->tipoSalario;
            if (m_ctx.mostrarRelatorio)
                m_ctx.mostrarRelatorio(reports::TRptReaj::documento(c, cab, s));
            else
                report::PreviewDialog::preview(reports::TRptReaj::definicao(data::entidadeRelatorio(c, true), cab),
                                               reports::TRptReaj::linhas(s), this);
        },
        m_ctx.errorHandler);
}

void TFrmReajuste::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

} // namespace payroll::forms
