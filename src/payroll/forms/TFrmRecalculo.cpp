#include "payroll/forms/TFrmRecalculo.h"

#include "data/AppErrors.h"
#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/ProgressWindow.h"
#include "ui/TFrmPesquisa.h"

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

namespace {

const QString kMarcarTodos = QStringLiteral("Marcar todos");
const QString kDesmarcarTodos = QStringLiteral("Desmarcar Todos");

} // namespace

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

    auto* gVinc = new QGroupBox(QStringLiteral("Vínculos"), this);
    auto* lVinc = new QVBoxLayout(gVinc);
    CBMarcar = new QComboBox(gVinc);
    CBMarcar->setObjectName(QStringLiteral("CBMarcar"));
    CBMarcar->addItems({kMarcarTodos, kDesmarcarTodos});
    CLBVinculo = new QListWidget(gVinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    lVinc->addWidget(CBMarcar);
    lVinc->addWidget(CLBVinculo);
    raiz->addWidget(gVinc);

    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros básicos (Nos campos abaixo use F2 para pesquisar) "), this);
    auto* lFiltros = new QGridLayout(gFiltros);
    struct Def
    {
        QLineEdit** edit;
        const char* nome;
        const char* titulo;
        const char* lista;
        const char* coluna;
        const char* sqlNome;
    };
    const Def defs[] = {
        {&EFunc, "EFunc", "Funcionário", "cdsFindVincFunc", "MATRICULA",
         "SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
         "WHERE V.MATRICULA = :C"},
        {&EOrg, "EOrg", "Órgão", "cdsFindOrgao", "CODIGO", "SELECT NOME FROM ORGAO WHERE CODIGO = :C"},
        {&EdtLotacao, "EdtLotacao", "Lotação", "cdsFindLotacao", "CODIGO", "SELECT NOME FROM LOTACAO WHERE CODIGO = :C"},
        {&EDepto, "EDepto", "Depto.", "cdsFindDepto", "CODIGO", "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C"},
        {&ESetor, "ESetor", "Setor", "cdsFindSetor", "CODIGO", "SELECT NOME FROM SETOR WHERE CODIGO = :C"},
        {&EdtCargo, "EdtCargo", "Cargo", "cdsFindCargo", "CODIGO", "SELECT NOME FROM CARGOS WHERE CODIGO = :C"},
        {&EFonte, "EFonte", "Fonte", "cdsFindFonte", "CODIGO", "SELECT NOME FROM FONTE WHERE CODIGO = :C"},
        {&Eeve, "Eeve", "Evento", "cdsFindProventos", "CODIGO", "SELECT NOME FROM PROVENTOS WHERE CODIGO = :C"},
        {&ENIvSal, "ENIvSal", "Niv. Sal.", "cdsFindNivSal", "CODIGO",
         "SELECT TRIM(COALESCE(REF, '')) || ' - ' || SALARIO FROM NIVEL_SALARIO WHERE CODIGO = :C"},
    };
    int linha = 0;
    for (const Def& d : defs) {
        auto* e = new QLineEdit(gFiltros);
        e->setObjectName(QString::fromLatin1(d.nome));
        auto* n = new QLabel(gFiltros);
        n->setObjectName(QStringLiteral("L") + QString::fromLatin1(d.nome));
        lFiltros->addWidget(new QLabel(QString::fromUtf8(d.titulo), gFiltros), linha, 0);
        lFiltros->addWidget(e, linha, 1);
        lFiltros->addWidget(n, linha, 2);
        ++linha;
        *d.edit = e;
        e->installEventFilter(this);
        m_campos.push_back({e, n, QString::fromLatin1(d.lista), QString::fromLatin1(d.coluna), QString::fromUtf8(d.sqlNome)});
    }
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

    for (const Campo& c : m_campos)
        connect(c.edit, &QLineEdit::textChanged, this, [this, c] { mostrarNome(c); });
    connect(EFunc, &QLineEdit::editingFinished, this, [this] { EFunc->setText(data::matriculaSete(EFunc->text().trimmed())); });
    connect(CBBTIPOFOLHA, &QComboBox::currentIndexChanged, this,
            [this] { CBTipoParcela->setVisible(decimoEscolhido()); });
    connect(CBMarcar, &QComboBox::activated, this, [this](int i) {
        CBMarcar->setCurrentIndex(i);
        const QSignalBlocker b(CLBVinculo);
        for (int r = 0; r < CLBVinculo->count(); ++r)
            CLBVinculo->item(r)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    });
    connect(CLBVinculo, &QListWidget::itemChanged, this, [this] { marcados(); });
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
            const QSignalBlocker b(CLBVinculo);
            db::Query q(c.tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
            q.execute();
            while (q.next()) {
                auto* item = new QListWidgetItem(data::textoVinculo(q.value(0).toInt(), q.value(1).toString().trimmed()),
                                                 CLBVinculo);
                item->setData(Qt::UserRole, qlonglong(q.value(0).toInt()));
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmRecalculo::ctx() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.sqlEnv); }

void TFrmRecalculo::aviso(const QString& texto, data::MessageSink::Icon icone, const QString& titulo)
{
    m_ctx.mensagens->show(titulo, texto, icone);
}

bool TFrmRecalculo::decimoEscolhido() const { return CBBTIPOFOLHA->currentText().startsWith(QLatin1Char('D')); }

void TFrmRecalculo::marcados()
{
    int n = 0;
    for (int r = 0; r < CLBVinculo->count(); ++r)
        n += CLBVinculo->item(r)->checkState() == Qt::Checked ? 1 : 0;
    CBMarcar->setCurrentIndex(n == CLBVinculo->count() ? 0 : n == 0 ? 1 : -1);
}

QString TFrmRecalculo::nomeDe(QLineEdit* campo) const
{
    for (const Campo& c : m_campos)
        if (c.edit == campo)
            return c.nome->text();
    return {};
}

void TFrmRecalculo::mostrarNome(const Campo& c)
{
    const QString codigo = c.edit->text().trimmed();
    if (codigo.isEmpty()) {
        c.nome->clear();
        return;
    }
    ui::runGuarded(
        [&] {
            const db::Value chave =
                c.edit == EFunc ? FuncaoGeral::ParamTexto(codigo, 8) : FuncaoGeral::ParamInteiro(codigo);
            const db::Value v = chave.isNull() ? db::Value()
                                               : db::scalar(ctx().tx, c.sqlNome, {{QStringLiteral("C"), chave}});
            c.nome->setText(v.isNull() ? QString() : v.toString().trimmed());
        },
        m_ctx.errorHandler);
}

bool TFrmRecalculo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        for (const Campo& c : m_campos) {
            if (c.edit != o)
                continue;
            ui::runGuarded(
                [&] {
                    std::optional<QString> valor;
                    if (m_ctx.pesquisar) {
                        valor = m_ctx.pesquisar(c.lista, c.coluna);
                    } else if (m_ctx.pesquisas) {
                        TDmPesquisa::SearchList& l = m_ctx.pesquisas->list(c.lista);
                        if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(),
                                          ui::PesquisaOpcoes::doConfig(*m_ctx.dm), m_ctx.sqlEnv)
                                == 1
                            && l.dataset->isActive() && !l.dataset->isEmpty())
                            valor = l.dataset->fieldByName(c.coluna).asString().trimmed();
                    }
                    if (valor)
                        c.edit->setText(*valor);
                },
                m_ctx.errorHandler);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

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
            for (int r = 0; r < CLBVinculo->count(); ++r)
                if (CLBVinculo->item(r)->checkState() == Qt::Checked)
                    f.escolhas.vinculos << CLBVinculo->item(r)->data(Qt::UserRole).toLongLong();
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
