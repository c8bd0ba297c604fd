#include "integration/forms/TFrmFiltroFuncPonto.h"

#include "data/TDm.h"
#include "integration/ExportaPonto.h"
#include "integration/forms/IntegracaoFormContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace integration::forms {

TFrmFiltroFuncPonto::TFrmFiltroFuncPonto(TrocaFormContext contexto, QString pastaDoc, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto)), m_pastaDoc(std::move(pastaDoc))
{
    setObjectName(QStringLiteral("FrmFiltroFuncPonto"));
    setWindowTitle(QStringLiteral("Exportação dos Funcionário para Sistema de Ponto"));
    const ui::ContextoFiltros& f = m_ctx.filtros;
    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(f.pesquisar, f.pesquisas, this, f.sqlEnv), f.errorHandler);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    auto* grade = new QGridLayout(gFiltros);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    m_painel->colocarCampos({k(Cadastro::Vinculo, &EMatricula, "EMatricula").titulado("Matrícula"),
                             k(Cadastro::Orgao, &EOrg, "EOrg").titulado("Órgão"),
                             k(Cadastro::Lotacao, &ELotacao, "ELotacao").titulado("Lotação"),
                             k(Cadastro::Cargo, &ECargo, "ECargo").titulado("Cargo"),
                             k(Cadastro::Depto, &EDepto, "EDepto").titulado("Depto"),
                             k(Cadastro::Setor, &ESetor, "ESetor").titulado("Setor"),
                             k(Cadastro::Fonte, &Efonte, "Efonte").titulado("Fonte")},
                            grade, 0, gFiltros);
    grade->setColumnStretch(2, 1);
    topo->addWidget(gFiltros, 2);
    topo->addWidget(m_painel->criarVinculos(QStringLiteral("Selecione os Vínculos "), QStringLiteral("ComboBox1"), this), 1);
    CLBVinculo = m_painel->vinculos();
    ComboBox1 = m_painel->marcar();
    raiz->addLayout(topo);

    auto* gFolha = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), this);
    auto* lf = new QGridLayout(gFolha);
    EAno = new QLineEdit(gFolha);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    CBMes_ref = new QComboBox(gFolha);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    CBMes_ref->addItem(QString());
    CBMes_ref->addItems(itensMeses());
    CBBTIPOFOLHA = new QComboBox(gFolha);
    CBBTIPOFOLHA->setObjectName(QStringLiteral("CBBTIPOFOLHA"));
    const std::pair<const char*, QWidget*> campos[] = {{"A&no", EAno}, {"&Mês", CBMes_ref}, {"&Tipo de Folha", CBBTIPOFOLHA}};
    int col = 0;
    for (const auto& [t, w] : campos) {
        auto* l = new QLabel(QString::fromUtf8(t), gFolha);
        l->setBuddy(w);
        lf->addWidget(l, 0, col);
        lf->addWidget(w, 1, col++);
    }
    raiz->addWidget(gFolha);

    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    raiz->addWidget(LProg);
    raiz->addWidget(Gprog);
    auto* botoes = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    raiz->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, &TFrmFiltroFuncPonto::btnOKClick);

    ui::runGuarded(
        [&] {
            if (f.nomeform)
                *f.nomeform = QStringLiteral("FILTROPONTO");
            for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(ctx()))
                CBBTIPOFOLHA->addItem(i.texto, i.valor);
            m_painel->carregarVinculos(ctx().tx, [](std::int64_t codigo, const QString& nome) {
                return QStringLiteral("%1-%2").arg(codigo, 2, 10, QLatin1Char(' ')).arg(nome);
            });
        },
        f.errorHandler);
}

FuncaoGeral::DbCtx TFrmFiltroFuncPonto::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.filtros.dm, nullptr, m_ctx.filtros.sqlEnv);
}

void TFrmFiltroFuncPonto::btnOKClick()
{
    FiltroPonto f;
    f.ano = EAno->text();
    f.mes = CBMes_ref->currentText().left(2);
    f.tipoFolha = CBBTIPOFOLHA->currentText().left(1);
    f.matricula = EMatricula->text();
    f.orgao = EOrg->text();
    f.lotacao = ELotacao->text();
    f.cargo = ECargo->text();
    f.departamento = EDepto->text();
    f.setor = ESetor->text();
    f.fonte = Efonte->text();
    for (const std::int64_t v : m_painel->vinculosMarcados())
        f.vinculos << int(v);
    data::MessageSink& msg = *m_ctx.filtros.mensagens;
    ui::runGuarded(
        [&] {
            Gprog->setRange(0, 0);
            const ResultadoExportaPonto r = exportarPonto(ctx().tx, f, m_pastaDoc, msg);
            Gprog->setRange(0, 1);
            Gprog->setValue(1);
            if (r.funcionarios == 0)
                msg.show(data::kAppTitle, kMsgSemRegistros, data::MessageSink::Icon::Information);
            else if (!r.falhas.isEmpty())
                msg.show(data::kAppTitle, QStringLiteral("Arquivos não gerados: ") + r.falhas.join(QStringLiteral(", ")),
                         data::MessageSink::Icon::Error);
        },
        m_ctx.filtros.errorHandler);
}

} // namespace integration::forms
