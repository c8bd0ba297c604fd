#include "access/reports/TFrmRptFiltroProdutividade.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace acesso {

namespace {
namespace filtroprodutividade_impl {

const QString kSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");

QString dataInvalida(const QString& texto)
{
    return QStringLiteral("'%1' não é uma data válida.").arg(texto);
}

} // namespace filtroprodutividade_impl
} // namespace

TFrmRptFiltroProdutividade::TFrmRptFiltroProdutividade(ProdutividadeContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmRptFiltroProdutividade"));
    setWindowTitle(QStringLiteral("Relatório de Produtividade"));
    if (!m_ctx.env.mensagens) {
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
        m_ctx.env.mensagens = m_ownSink.get();
    }
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    montarTela();
    ui::runGuarded([this] { carregarUsuarios(); }, m_ctx.errorHandler);
}

TFrmRptFiltroProdutividade::~TFrmRptFiltroProdutividade() = default;

data::MessageSink& TFrmRptFiltroProdutividade::mensagens()
{
    return *m_ctx.env.mensagens;
}

void TFrmRptFiltroProdutividade::montarTela()
{
    auto* filtros = new QGroupBox(QStringLiteral(" Filtros de Produtividade "), this);
    CBUsuario = new QComboBox(filtros);
    CBUsuario->setObjectName(QStringLiteral("CBUsuario"));
    CBTipoOperacao = new QComboBox(filtros);
    CBTipoOperacao->setObjectName(QStringLiteral("CBTipoOperacao"));
    CBTipoOperacao->addItem(QString());
    for (const TipoProdutividade& t : tiposProdutividade())
        CBTipoOperacao->addItem(t.item, t.codigo);
    CBTelas = new QComboBox(filtros);
    CBTelas->setObjectName(QStringLiteral("CBTelas"));
    CBTelas->addItem(QString());
    for (const TelaProdutividade& t : telasProdutividade())
        CBTelas->addItem(t.item, t.destino);
    auto* fl = new QFormLayout(filtros);
    fl->addRow(QStringLiteral("Usuário"), CBUsuario);
    fl->addRow(QStringLiteral("Tipo de Operação"), CBTipoOperacao);
    fl->addRow(QStringLiteral("Telas do Sistema"), CBTelas);

    auto* periodos = new QGroupBox(QStringLiteral(" Períodos "), this);
    EAno = new QLineEdit(periodos);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setMaximumWidth(60);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EAno));
    CBMes = new QComboBox(periodos);
    CBMes->setObjectName(QStringLiteral("CBMes"));
    CBMes->addItem(QString());
    const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                           "Outubro", "Novembro", "Dezembro"};
    for (int m = 0; m < 12; ++m)
        CBMes->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[m])));
    DEInicial = new ui::CampoData(periodos);
    DEInicial->setObjectName(QStringLiteral("DEInicial"));
    DEFinal = new ui::CampoData(periodos);
    DEFinal->setObjectName(QStringLiteral("DEFinal"));
    auto* pl = new QFormLayout(periodos);
    pl->addRow(QStringLiteral("Ano"), EAno);
    pl->addRow(QStringLiteral("Mês"), CBMes);
    pl->addRow(QStringLiteral("Data Inicial"), DEInicial);
    pl->addRow(QStringLiteral("Data Final"), DEFinal);

    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setAutoDefault(false);
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    auto* main = new QVBoxLayout(this);
    main->addWidget(filtros);
    main->addWidget(periodos);
    main->addLayout(botoes);
    setMinimumWidth(460);
}

void TFrmRptFiltroProdutividade::carregarUsuarios()
{
    CBUsuario->clear();
    CBUsuario->addItem(QString());
    CBUsuario->addItem(QStringLiteral("root"));
    if (!m_ctx.dm || !m_ctx.dm->isMainConnected())
        return;
    FuncaoGeral::QryTemp q(m_ctx.dm->VADIravid);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT NOME_USUARIO FROM USUARIONEW WHERE PERFIL_USUARIO = 'CLIENTE' OR "
                                          "PERFIL_USUARIO = 'PERSONAL' OR NOME_USUARIO = :OPERADOR ORDER BY NOME_USUARIO"),
                           {{QStringLiteral("OPERADOR"), m_ctx.operador}}, false, m_ctx.env);
    while (q.next()) {
        const QString nome = q.value(0).toString().trimmed();
        if (!nome.isEmpty() && CBUsuario->findText(nome) < 0)
            CBUsuario->addItem(nome);
    }
}

FiltroProdutividade TFrmRptFiltroProdutividade::filtro()
{
    using namespace filtroprodutividade_impl;
    FiltroProdutividade f;
    f.usuario = CBUsuario->currentText().trimmed();
    f.tipo = CBTipoOperacao->currentData().toString();
    f.destino = CBTelas->currentData().toString();
    f.mes = CBMes->currentIndex() > 0 ? CBMes->currentText().left(2) : QString();
    f.ano = EAno->text().trimmed();
    for (ui::CampoData* campo : {DEInicial, DEFinal}) {
        if (!campo->vazio() && !campo->valida()) {
            const QString msg = dataInvalida(campo->displayText());
            mensagens().show(data::kAppTitle, msg, data::MessageSink::Icon::Error);
            campo->setFocus();
            throw data::MessageShownError(msg);
        }
    }
    // One date alone restricts nothing: the range needs both ends.
    if (!DEInicial->vazio() && !DEFinal->vazio()) {
        f.inicio = DEInicial->data();
        f.fim = DEFinal->data();
    }
    return f;
}

bool TFrmRptFiltroProdutividade::BTNOKClick()
{
    bool mostrado = false;
    ui::runGuarded(
        [this, &mostrado] {
            if (!m_ctx.dm)
                throw std::logic_error("productivity filter without a data module");
            report::DataSource rows;
            try {
                const ConsultaProdutividade c = consultaProdutividade(filtro());
                FuncaoGeral::QryTemp q(m_ctx.dm->VADIravid);
                FuncaoGeral::SelectSQL(q, c.sql, c.params, true, m_ctx.env);
                rows = TRptProdutividade::linhas(q);
            } catch (const data::MessageShownError&) {
                return; // the operator has read why
            }
            if (rows.isEmpty()) {
                mensagens().show(data::kAppTitle, filtroprodutividade_impl::kSemRegistros);
                return;
            }
            const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
            report::Report r = TRptProdutividade::definicao(data::entidadeRelatorio(ctx, true));
            r.operatorName = m_ctx.operador;
            mostrarRelatorio(r, rows);
            mostrado = true;
        },
        m_ctx.errorHandler);
    return mostrado;
}

void TFrmRptFiltroProdutividade::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control; on the button it presses it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == BTNOK)
            BTNOK->click();
        else
            focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace acesso
