#include "payroll/forms/TFrmFechamentoFolha.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptInconsistencias.h"
#include "payroll/ItensMes.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Installation.h"
#include "ui/ProgressWindow.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payroll::forms {

namespace {

const QStringList kTiposFechamento = {QStringLiteral("Geral"),      QStringLiteral("Por Órgão"),
                                      QStringLiteral("Por Lotação"), QStringLiteral("Por Setor"),
                                      QStringLiteral("Por Fonte"),   QStringLiteral("Por Depto")};

QString textoDe(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

} // namespace

TFrmFechamentoFolha::TFrmFechamentoFolha(FechamentoContext contexto, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto))
{
    m_tipo = m_ctx.abertura ? QStringLiteral("ABERTURA") : QString();
    setObjectName(QStringLiteral("FrmFechamentoFolha"));
    setWindowTitle(m_ctx.caption.isEmpty() ? QStringLiteral("Fechamento de Folha") : m_ctx.caption);
    if (m_ctx.pastaTemp.isEmpty())
        m_ctx.pastaTemp = sys::tempFolder();

    auto* raiz = new QVBoxLayout(this);
    auto* gTipo = new QGroupBox(QStringLiteral("Selecione o tipo de fechamento "), this);
    auto* lTipo = new QHBoxLayout(gTipo);
    lTipo->addWidget(new QLabel(QStringLiteral("Tipo de fechamento"), gTipo));
    CBTipoFechamento = new QComboBox(gTipo);
    CBTipoFechamento->setObjectName(QStringLiteral("CBTipoFechamento"));
    CBTipoFechamento->addItems(kTiposFechamento);
    lTipo->addWidget(CBTipoFechamento, 1);
    raiz->addWidget(gTipo);

    auto* gDados = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), this);
    auto* lDados = new QGridLayout(gDados);
    lDados->addWidget(new QLabel(QStringLiteral("Ano"), gDados), 0, 0);
    lDados->addWidget(new QLabel(QStringLiteral("Mês"), gDados), 0, 1);
    lDados->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), gDados), 0, 2);
    EAno = new QLineEdit(gDados);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAno));
    CBMes_ref = new QComboBox(gDados);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    CBMes_ref->addItem(QString());
    CBMes_ref->addItems(itensMes());
    CBBMov = new QComboBox(gDados);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    lDados->addWidget(EAno, 1, 0);
    lDados->addWidget(CBMes_ref, 1, 1);
    lDados->addWidget(CBBMov, 1, 2);
    lDados->addWidget(new QLabel(QStringLiteral("Órgão (use F2 para pesquisar)"), gDados), 2, 0, 1, 3);
    auto* lOrgao = new QHBoxLayout;
    ENumOrg = new QLineEdit(gDados);
    ENumOrg->setObjectName(QStringLiteral("ENumOrg"));
    ENumOrg->setMaximumWidth(60);
    ECodigo = new QLineEdit(gDados);
    ECodigo->setObjectName(QStringLiteral("ECodigo"));
    ECodigo->setMaximumWidth(80);
    ECodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), ECodigo));
    LNomeOrgao = new QLabel(gDados);
    LNomeOrgao->setObjectName(QStringLiteral("LNomeOrgao"));
    lOrgao->addWidget(ENumOrg);
    lOrgao->addWidget(ECodigo);
    lOrgao->addWidget(LNomeOrgao, 1);
    lDados->addLayout(lOrgao, 3, 0, 1, 3);
    raiz->addWidget(gDados);

    auto* lProg = new QHBoxLayout;
    LProg = new QLabel(QStringLiteral("Progresso"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    BTNCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setEnabled(false);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    raiz->addWidget(LProg);
    lProg->addWidget(Gauge, 1);
    lProg->addWidget(BTNCancelar);
    lProg->addWidget(BTNOK);
    raiz->addLayout(lProg);

    raiz->addWidget(new QLabel(QStringLiteral("Situação de Fechamento"), this));
    Grade = new QTableWidget(0, 5, this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Ano"), QStringLiteral("Mês"),
                                      QStringLiteral("Folha"), QStringLiteral("Situação")});
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grade->verticalHeader()->hide();
    raiz->addWidget(Grade, 1);
    resize(560, 460);

    ECodigo->installEventFilter(this);
    ENumOrg->installEventFilter(this);
    connect(CBTipoFechamento, &QComboBox::currentIndexChanged, this, [this] { ECodigo->clear(); });
    connect(ECodigo, &QLineEdit::textChanged, this, [this] { mostrarNomeOrgao(); });
    connect(ENumOrg, &QLineEdit::textChanged, this, [this] { orgaoPorNumero(); });
    connect(EAno, &QLineEdit::textChanged, this, &TFrmFechamentoFolha::atualizarGrade);
    connect(CBMes_ref, &QComboBox::currentIndexChanged, this, &TFrmFechamentoFolha::atualizarGrade);
    connect(CBBMov, &QComboBox::currentIndexChanged, this, &TFrmFechamentoFolha::atualizarGrade);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmFechamentoFolha::BTNOKClick);
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });

    ui::runGuarded(
        [&] {
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("FRMFECHAMENTOFOLHA");
            const FuncaoGeral::DbCtx c = ctx();
            {
                const QSignalBlocker b(CBBMov);
                for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
                    CBBMov->addItem(i.texto, i.valor);
            }
            const QString ultima = textoDe(db::scalar(c.tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA")));
            if (!ultima.isEmpty()) {
                const QSignalBlocker a(EAno), m(CBMes_ref), t(CBBMov);
                EAno->setText(ultima.left(4));
                CBMes_ref->setCurrentIndex(ultima.mid(4, 2).toInt());
                CBBMov->setCurrentIndex(CBBMov->count() > 1 ? 1 : 0);
            }
            const db::Value rel = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"));
            ENumOrg->setVisible(!rel.isNull() && rel.toInt() != 0);
            if (ultima.isEmpty())
                aviso(kMsgSemFolhas);
            else
                atualizarGrade();
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmFechamentoFolha::ctx() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.sqlEnv); }

void TFrmFechamentoFolha::aviso(const QString& texto, data::MessageSink::Icon icone, const QString& titulo)
{
    m_ctx.mensagens->show(titulo, texto, icone);
}

bool TFrmFechamentoFolha::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && (o == ECodigo || o == ENumOrg)) {
        const bool numero = o == ENumOrg;
        const QString lista = numero ? QStringLiteral("cdsFindOrgaoNUM") : QStringLiteral("cdsFindOrgao");
        const QString coluna = numero ? QStringLiteral("NUM_ORGAO") : QStringLiteral("CODIGO");
        ui::runGuarded(
            [&] {
                std::optional<QString> valor;
                if (m_ctx.pesquisar) {
                    valor = m_ctx.pesquisar(lista, coluna);
                } else if (m_ctx.pesquisas) {
                    TDmPesquisa::SearchList& l = m_ctx.pesquisas->list(lista);
                    if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes::doConfig(*m_ctx.dm),
                                      m_ctx.sqlEnv)
                            == 1
                        && l.dataset->isActive() && !l.dataset->isEmpty())
                        valor = l.dataset->fieldByName(coluna).asString().trimmed();
                }
                if (valor)
                    static_cast<QLineEdit*>(o)->setText(*valor);
            },
            m_ctx.errorHandler);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmFechamentoFolha::mostrarNomeOrgao()
{
    const QString codigo = ECodigo->text().trimmed();
    if (codigo.isEmpty()) {
        LNomeOrgao->clear();
        return;
    }
    ui::runGuarded([&] { LNomeOrgao->setText(FuncaoGeral::MostrarOrgao(ctx(), codigo)); }, m_ctx.errorHandler);
}

void TFrmFechamentoFolha::orgaoPorNumero()
{
    const QString numero = ENumOrg->text().trimmed();
    ui::runGuarded(
        [&] {
            std::int64_t codigo = -1;
            if (!numero.isEmpty())
                FuncaoGeral::MostrarOrgaobyNum(ctx(), numero, codigo);
            ECodigo->setText(codigo == -1 ? QString() : QString::number(codigo));
        },
        m_ctx.errorHandler);
}

void TFrmFechamentoFolha::atualizarGrade()
{
    ui::runGuarded(
        [&] {
            const QString ano = EAno->text().trimmed();
            const int mes = CBMes_ref->currentIndex();
            const QString tipoFolha = CBBMov->currentText().left(1).trimmed();
            QString sql = QStringLiteral(
                "SELECT FP.CD_ORGAO, O.NUM_ORGAO, O.NOME, FP.ANO, FP.MES, FP.TIPOFOLHA, FP.TIPO_FECHAMENTO "
                "FROM FP_GERADA FP LEFT JOIN ORGAO O ON O.CODIGO = FP.CD_ORGAO");
            FuncaoGeral::SqlParams p;
            if (!ano.isEmpty() && mes > 0 && !tipoFolha.isEmpty()) {
                sql += QStringLiteral(" WHERE FP.ANO = :A AND FP.MES = :M AND FP.TIPOFOLHA = :T");
                p = {{QStringLiteral("A"), ano},
                     {QStringLiteral("M"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("T"), tipoFolha}};
            }
            sql += QStringLiteral(" ORDER BY FP.ANO, FP.MES, FP.TIPOFOLHA, FP.CD_ORGAO NULLS FIRST");
            db::Query q(ctx().tx, sql);
            for (const auto& [n, v] : p)
                q.bind(n, v);
            q.execute();
            Grade->setRowCount(0);
            while (q.next()) {
                const int r = Grade->rowCount();
                Grade->insertRow(r);
                const QString tipo = q.value(0).isNull()
                                         ? QStringLiteral("GERAL")
                                         : textoDe(q.value(1)).rightJustified(2, u'0') + QLatin1Char('-') + textoDe(q.value(2));
                const QString colunas[] = {tipo, textoDe(q.value(3)), textoDe(q.value(4)), textoDe(q.value(5)),
                                           textoDe(q.value(6))};
                for (int c = 0; c < 5; ++c)
                    Grade->setItem(r, c, new QTableWidgetItem(colunas[c]));
            }
        },
        m_ctx.errorHandler);
}

bool TFrmFechamentoFolha::verificarFormulario()
{
    const QString ano = EAno->text().trimmed();
    if (!ano.isEmpty() && ano.size() != 4) {
        aviso(kMsgAno4, data::MessageSink::Icon::Information);
        return false;
    }
    if (ano.isEmpty() || CBMes_ref->currentIndex() <= 0 || CBBMov->currentText().trimmed().isEmpty()) {
        aviso(kMsgPreencha, data::MessageSink::Icon::Information);
        return false;
    }
    return true;
}

void TFrmFechamentoFolha::BTNOKClick()
{
    if (m_rodando)
        return;
    if (!verificarFormulario())
        return;
    if (m_ctx.abertura)
        reabrir();
    else
        fechar();
}

void TFrmFechamentoFolha::fechar()
{
    const int kind = CBTipoFechamento->currentIndex();
    if (kind > 1) {
        aviso(kMsgTipoNaoDisponivel);
        return;
    }
    ParametrosFechamento p;
    p.ano = EAno->text().trimmed();
    p.mes = QStringLiteral("%1").arg(CBMes_ref->currentIndex(), 2, 10, QLatin1Char('0'));
    p.tipo = CBBMov->currentText().left(1);
    const QString orgao = ECodigo->text().trimmed();
    if (!orgao.isEmpty())
        p.orgao = orgao.toLongLong();
    p.operadorReservado = m_ctx.operadorReservado;
    p.pastaTemp = m_ctx.pastaTemp;

    m_cancelar = false;
    m_rodando = true;
    BTNOK->setEnabled(false);
    BTNCancelar->setEnabled(true);
    std::optional<ResultadoFechamento> resultado;
    ui::runGuarded(
        [&] {
            Fechamento f(ctx(), p, m_ctx.calcular);
            if (const auto recusa = f.recusa()) {
                aviso(*recusa);
                return;
            }
            const QString prefixo = f.recalcula() ? QStringLiteral("Recalculando/Fechando a Folha :Funcionário: ")
                                                  : QStringLiteral("Fechando a Folha: Funcionário ");
            resultado = f.executar([&](int n, int total, const VinculoFechamento& v) {
                Gauge->setMaximum(total);
                Gauge->setValue(n);
                LProg->setText(prefixo + QStringLiteral("%1 de %2-%3-%4").arg(n).arg(total).arg(v.matricula, v.nome));
                ui::ProgressWindow::letEventsThrough();
                return !m_cancelar;
            });
        },
        m_ctx.errorHandler);
    m_rodando = false;
    BTNOK->setEnabled(true);
    BTNCancelar->setEnabled(false);
    if (!resultado)
        return;
    if (resultado->fechada) {
        aviso(kMsgFechada, data::MessageSink::Icon::Information, data::kAppTitle);
        atualizarGrade();
        return;
    }
    aviso(kMsgInconsistencias);
    relatorio(resultado->inconsistencias);
}

void TFrmFechamentoFolha::relatorio(const std::vector<Inconsistencia>& lista)
{
    // cdsInconsistencia, in its index order.
    report::DataSource rows({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CD_ORGAO"),
                             QStringLiteral("CD_SETOR"), QStringLiteral("CD_DEPTO"), QStringLiteral("CD_LOTA"),
                             QStringLiteral("ORGAO"), QStringLiteral("SETOR"), QStringLiteral("CARGO"),
                             QStringLiteral("INCONSISTENCIA")});
    for (const Inconsistencia& i : lista)
        rows.appendRow(std::vector<report::Value>{
            report::Value(i.matricula), report::Value(i.nome), report::Value(QString::number(i.cdOrgao)),
            report::Value(QString::number(i.cdSetor)), report::Value(QString::number(i.cdDepto)),
            report::Value(QString::number(i.cdLota)), report::Value(i.orgao), report::Value(i.setor),
            report::Value(i.cargo), report::Value(i.inconsistencia)});
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx c = ctx();
            if (m_ctx.mostrarRelatorio)
                m_ctx.mostrarRelatorio(data::reports::TRptInconsistencias::documento(c, QString(), rows));
            else
                report::PreviewDialog::preview(
                    data::reports::TRptInconsistencias::definicao(data::entidadeRelatorio(c, true), QString()), rows,
                    this);
        },
        m_ctx.errorHandler);
}

void TFrmFechamentoFolha::reabrir()
{
    const QString ano = EAno->text().trimmed();
    const QString mes = QStringLiteral("%1").arg(CBMes_ref->currentIndex(), 2, 10, QLatin1Char('0'));
    const QString tipoFolha = CBBMov->currentText().left(1);
    const QString orgao = ECodigo->text().trimmed();
    std::optional<bool> feito;
    ui::runGuarded(
        [&] {
            try {
                feito = reabrirFolha(ctx().tx, ano, mes, tipoFolha,
                                     orgao.isEmpty() ? std::nullopt : std::optional<std::int64_t>(orgao.toLongLong()));
            } catch (const db::Error&) {
                throw;
            } catch (const std::exception&) {
                aviso(kMsgErroReabrir, data::MessageSink::Icon::Error);
            }
        },
        m_ctx.errorHandler);
    if (!feito)
        return;
    if (*feito)
        aviso(kMsgReaberta, data::MessageSink::Icon::Information, data::kAppTitle);
    else
        aviso(kMsgNaoHaFechadas, data::MessageSink::Icon::Information, data::kAppTitle);
    atualizarGrade();
}

void TFrmFechamentoFolha::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

} // namespace payroll::forms
