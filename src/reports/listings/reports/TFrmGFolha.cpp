#include "reports/listings/reports/TFrmGFolha.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptfolha.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace listings::reports {

namespace {
namespace gfolha_impl {

const QString kTitulo = QStringLiteral("Zevor Ozoze - Formulário para Geração da Folha de Pagamento");
const QString kSemParametros = QStringLiteral("Você deve selecionar os parâmetros a serem utilizados na pesquisa");

void avisar(const FuncaoGeral::SqlEnv& env, QWidget* dono, const QString& texto, data::MessageSink::Icon icone)
{
    if (env.mensagens) {
        env.mensagens->show(kTitulo, texto, icone);
        return;
    }
    QMessageBox caixa(icone == data::MessageSink::Icon::Error ? QMessageBox::Critical : QMessageBox::Information,
                      kTitulo, texto, QMessageBox::Ok, dono);
    caixa.exec();
}

} // namespace gfolha_impl
} // namespace

TFrmGFolha::TFrmGFolha(GFolhaContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmGFolha"));
    setWindowTitle(QStringLiteral("Formulário para Geração da Folha de Pagamento"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* grade = new QGridLayout(this);
    const auto codigo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        e->setFixedWidth(80);
        e->setEnabled(false);
        e->installEventFilter(this);
        return e;
    };
    CbOrgao = new QCheckBox(QStringLiteral("Ór&gão"), this);
    CbOrgao->setObjectName(QStringLiteral("CbOrgao"));
    EOrgao = codigo("EOrgao");
    LOrgao = new QLabel(this);
    LOrgao->setObjectName(QStringLiteral("LOrgao"));
    LOrgao->setMinimumWidth(260);
    CBLot = new QCheckBox(QStringLiteral("&Lotação"), this);
    CBLot->setObjectName(QStringLiteral("CBLot"));
    ELot = codigo("ELot");
    LLot = new QLabel(this);
    LLot->setObjectName(QStringLiteral("LLot"));

    CBBMes = new QComboBox(this);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int m = 1; m <= 12; ++m) {
        QString nome = br.standaloneMonthName(m);
        nome[0] = nome[0].toUpper();
        CBBMes->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QChar(u'0')).arg(nome));
    }
    CBBMes->setCurrentIndex(QDate::currentDate().month() - 1);
    CBBAno = new QComboBox(this);
    CBBAno->setObjectName(QStringLiteral("CBBAno"));
    for (int a = 2001; a <= 2008; ++a)
        CBBAno->addItem(QString::number(a));
    // It starts on the current year; a year past the list's is offered as its last item.
    const QString atual = QString::number(QDate::currentDate().year());
    if (CBBAno->findText(atual) < 0)
        CBBAno->addItem(atual);
    CBBAno->setCurrentIndex(CBBAno->findText(atual));

    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));

    auto* rotuloMes = new QLabel(QStringLiteral("&Mês"), this);
    rotuloMes->setBuddy(CBBMes);
    auto* rotuloAno = new QLabel(QStringLiteral("&Ano"), this);
    rotuloAno->setBuddy(CBBAno);
    grade->addWidget(CbOrgao, 0, 0);
    grade->addWidget(EOrgao, 0, 1);
    grade->addWidget(LOrgao, 0, 2);
    grade->addWidget(CBLot, 1, 0);
    grade->addWidget(ELot, 1, 1);
    grade->addWidget(LLot, 1, 2);
    auto* competencia = new QHBoxLayout;
    competencia->addWidget(rotuloMes);
    competencia->addWidget(CBBMes);
    competencia->addSpacing(12);
    competencia->addWidget(rotuloAno);
    competencia->addWidget(CBBAno);
    competencia->addStretch(1);
    grade->addLayout(competencia, 2, 0, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    grade->addLayout(botoes, 3, 0, 1, 3);
    grade->setColumnStretch(2, 1);

    const auto ligar = [this](QCheckBox* caixa, QLineEdit* edit, QLabel* label, bool orgao) {
        connect(caixa, &QCheckBox::toggled, this, [edit, label](bool marcada) {
            edit->setEnabled(marcada);
            if (marcada) {
                edit->setFocus();
            } else {
                edit->clear();
                label->clear();
            }
        });
        connect(edit, &QLineEdit::textChanged, this, [this, edit, label, orgao] { mostrarNome(edit, label, orgao); });
    };
    ligar(CbOrgao, EOrgao, LOrgao, true);
    ligar(CBLot, ELot, LLot, false);
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

void TFrmGFolha::mostrarNome(QLineEdit* edit, QLabel* label, bool orgao)
{
    const QString codigo = edit->text().trimmed();
    if (codigo.isEmpty()) {
        label->clear();
        return;
    }
    try {
        const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
        label->setText(orgao ? FuncaoGeral::MostrarOrgao(c, codigo) : FuncaoGeral::MostrarLotacao(c, codigo));
    } catch (const std::exception&) {
        label->clear();
    }
}

bool TFrmGFolha::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EOrgao || watched == ELot) && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_F2) {
            pesquisar(watched == EOrgao ? QStringLiteral("tblOrgao") : QStringLiteral("tblLotacao"));
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmGFolha::pesquisar(const QString& tabela)
{
    if (!m_ctx.dm || !m_ctx.aux)
        return;
    ui::FormSearchContext ctx;
    ctx.dm = m_ctx.dm;
    ctx.aux = m_ctx.aux;
    ctx.env = m_ctx.env;
    ctx.nomeform = QStringLiteral("FRMGFOLHA");
    ctx.tabSearch = tabela;
    ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
    ui::TFormSearch busca(ctx, &alvo, nullptr, this);
    busca.exec();
}

OpcoesFolhaLotacao TFrmGFolha::opcoes() const
{
    OpcoesFolhaLotacao o;
    data::FiltroBaseEscolhas& e = o.escolhas;
    e.ano = CBBAno->currentText();
    e.mes = CBBMes->currentText().left(2);
    // Every payroll and bond type of the competence; the organ and posting chosen.
    e.filtrarVinculos = false;
    o.filtro.comTipoFolha = false;
    o.filtro.eventosZerados = true;
    if (CbOrgao->isChecked())
        e.orgao = EOrgao->text().trimmed();
    if (CBLot->isChecked())
        e.lotacao = ELot->text().trimmed();
    // The report's own fields stay unset: no competence text, no option.
    return o;
}

bool TFrmGFolha::BTNOKClick()
{
    using namespace gfolha_impl;
    if (!CbOrgao->isChecked() && !CBLot->isChecked()) {
        avisar(m_ctx.env, this, kSemParametros, data::MessageSink::Icon::Error);
        return false;
    }
    const OpcoesFolhaLotacao o = opcoes();
    try {
        const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
        ExecucaoFolhaLotacao execucao(c.tx, o);
        if (execucao.vazia()) {
            avisar(m_ctx.env, this, QStringLiteral("Essa consulta não retornou nenhum registro."),
                   data::MessageSink::Icon::Information);
            return true;
        }
        const report::Document doc =
            execucao.documento(data::entidadeRelatorio(c, true), nullptr, report::PageStorage::TemporaryFile);
        mostrarDocumento(doc);
    } catch (const data::FiltroBaseErro& x) {
        avisar(m_ctx.env, this, x.message(), data::MessageSink::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace listings::reports
