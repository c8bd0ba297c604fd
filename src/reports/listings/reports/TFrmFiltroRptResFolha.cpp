#include "reports/listings/reports/TFrmFiltroRptResFolha.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/listings/reports/TRptFResFolha_Lota.h"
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
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace listings::reports {

TFrmFiltroRptResFolha::TFrmFiltroRptResFolha(GFolhaContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmFiltroRptResFolha"));
    setWindowTitle(QStringLiteral("Resumo da Folha por Lotação"));

    auto* grade = new QGridLayout(this);
    EAno = new QLineEdit(this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setFixedWidth(60);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAno));
    EAno->setText(QString::number(QDate::currentDate().year()));
    CBMes_ref = new QComboBox(this);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 0; m < 12; ++m)
        CBMes_ref->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QChar(u'0')).arg(QString::fromUtf8(meses[m])));
    CBMes_ref->setCurrentIndex(QDate::currentDate().month() - 1);
    CBBNIVEL = new QComboBox(this);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    Ecodigo = new QLineEdit(this);
    Ecodigo->setObjectName(QStringLiteral("Ecodigo"));
    Ecodigo->setFixedWidth(80);
    Ecodigo->installEventFilter(this);
    LDescricao = new QLabel(this);
    LDescricao->setObjectName(QStringLiteral("LDescricao"));
    LDescricao->setMinimumWidth(240);
    CLBVinculo = new QListWidget(this);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    CBAssGest = new QCheckBox(QStringLiteral("Ass. &Responsável"), this);
    CBAssGest->setObjectName(QStringLiteral("CBAssGest"));
    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    auto* rotuloAno = new QLabel(QStringLiteral("&Ano"), this);
    rotuloAno->setBuddy(EAno);
    auto* rotuloMes = new QLabel(QStringLiteral("&Mês"), this);
    rotuloMes->setBuddy(CBMes_ref);
    auto* rotuloNivel = new QLabel(QStringLiteral("&Nível"), this);
    rotuloNivel->setBuddy(CBBNIVEL);
    auto* competencia = new QHBoxLayout;
    competencia->addWidget(rotuloAno);
    competencia->addWidget(EAno);
    competencia->addSpacing(12);
    competencia->addWidget(rotuloMes);
    competencia->addWidget(CBMes_ref);
    competencia->addSpacing(12);
    competencia->addWidget(rotuloNivel);
    competencia->addWidget(CBBNIVEL);
    competencia->addStretch(1);
    grade->addLayout(competencia, 0, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Use F2 - para pesquisar a lotação  "), this), 1, 0, 1, 3);
    auto* rotuloCodigo = new QLabel(QStringLiteral("Có&digo"), this);
    rotuloCodigo->setBuddy(Ecodigo);
    grade->addWidget(rotuloCodigo, 2, 0);
    grade->addWidget(Ecodigo, 2, 1);
    auto* descricao = new QHBoxLayout;
    descricao->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    descricao->addWidget(LDescricao, 1);
    grade->addLayout(descricao, 2, 2);
    auto* rotuloVinculos = new QLabel(QStringLiteral("Selecione os &Vínculos "), this);
    rotuloVinculos->setBuddy(CLBVinculo);
    grade->addWidget(rotuloVinculos, 3, 0, 1, 3);
    grade->addWidget(CLBVinculo, 4, 0, 1, 3);
    grade->addWidget(CBAssGest, 5, 0, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    grade->addLayout(botoes, 6, 0, 1, 3);
    grade->setColumnStretch(2, 1);

    // Every bond type, checked.
    if (m_ctx.dm) {
        try {
            const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
            db::Query q(c.tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
            q.execute();
            while (q.next()) {
                auto* item = new QListWidgetItem(q.value(0).toString().trimmed() + QStringLiteral("  -  ")
                                                     + q.value(1).toString().trimmed(),
                                                 CLBVinculo);
                item->setData(Qt::UserRole, qlonglong(q.value(0).toInt()));
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
        } catch (const std::exception& e) {
            avisar(QString::fromUtf8(e.what()), true);
        }
    }

    connect(Ecodigo, &QLineEdit::textChanged, this, [this] {
        const QString codigo = Ecodigo->text().trimmed();
        if (codigo.isEmpty() || !m_ctx.dm) {
            LDescricao->clear();
            return;
        }
        try {
            const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
            LDescricao->setText(FuncaoGeral::MostrarLotacao(c, codigo));
        } catch (const std::exception&) {
            LDescricao->clear();
        }
    });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

void TFrmFiltroRptResFolha::avisar(const QString& texto, bool erro)
{
    const QString titulo = windowTitle();
    if (m_ctx.env.mensagens) {
        m_ctx.env.mensagens->show(titulo, texto, erro ? data::MessageSink::Icon::Warning : data::MessageSink::Icon::Information);
        return;
    }
    QMessageBox caixa(erro ? QMessageBox::Warning : QMessageBox::Information, titulo, texto, QMessageBox::Ok, this);
    caixa.exec();
}

bool TFrmFiltroRptResFolha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ecodigo && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (m_ctx.dm && m_ctx.aux) {
            ui::FormSearchContext ctx;
            ctx.dm = m_ctx.dm;
            ctx.aux = m_ctx.aux;
            ctx.env = m_ctx.env;
            ctx.nomeform = QStringLiteral("FILTRORPTFOLHA");
            ctx.tabSearch = QStringLiteral("tblLotacao");
            ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
            ui::TFormSearch busca(ctx, &alvo, nullptr, this);
            busca.exec();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

OpcoesResumoLotacaoAntigo TFrmFiltroRptResFolha::opcoes() const
{
    OpcoesResumoLotacaoAntigo o;
    o.ano = EAno->text().trimmed();
    o.mes = CBMes_ref->currentText().left(2);
    switch (CBBNIVEL->currentIndex()) {
    case 0: o.nivel = data::NivelEnsino::Medio; break;
    case 1: o.nivel = data::NivelEnsino::Superior; break;
    default: o.nivel = data::NivelEnsino::Todos; break;
    }
    o.lotacao = Ecodigo->text().trimmed();
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            o.vinculos << CLBVinculo->item(i)->data(Qt::UserRole).toLongLong();
    o.assinaturaGestor = CBAssGest->isChecked();
    return o;
}

bool TFrmFiltroRptResFolha::BtnOkClick()
{
    const OpcoesResumoLotacaoAntigo o = opcoes();
    if (o.ano.size() != 4) {
        avisar(QStringLiteral("Informe o ano com quatro dígitos."), true);
        return false;
    }
    try {
        const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env);
        ExecucaoResumoLotacaoAntigo execucao(c.tx, o);
        if (execucao.vazia()) {
            avisar(QStringLiteral("Essa consulta não retornou nenhum registro."), false);
            return true;
        }
        mostrarDocumento(execucao.documento(data::entidadeRelatorio(c, true)));
    } catch (const data::FiltroBaseErro& x) {
        avisar(x.message(), true);
        return false;
    }
    return true;
}

} // namespace listings::reports
