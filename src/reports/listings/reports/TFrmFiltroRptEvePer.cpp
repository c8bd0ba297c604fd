#include "reports/listings/reports/TFrmFiltroRptEvePer.h"

#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptPer.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Installation.h"
#include "reports/listings/EventoPersonalizado.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace listings::reports {

TFrmFiltroRptEvePer::TFrmFiltroRptEvePer(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroRptPerBase(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmFiltroRptEvePer"));
    setWindowTitle(QStringLiteral("Relatório Personalizado"));
    // The page of the derived forms' filters is not used here.
    PCRptPer->removeTab(PCRptPer->indexOf(TabSheet2));
    TabSheet2->hide();

    GBFolha = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), TabSheet1);
    GBFolha->setObjectName(QStringLiteral("GBFolha"));
    auto* lf = new QHBoxLayout(GBFolha);
    EAno = new QLineEdit(GBFolha);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAno));
    EAno->setMaximumWidth(60);
    CBMes_ref = new QComboBox(GBFolha);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                           "Outubro", "Novembro", "Dezembro"};
    CBMes_ref->addItem(QString());
    for (int m = 0; m < 12; ++m)
        CBMes_ref->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[m])));
    CBBTIPOFOLHA = new QComboBox(GBFolha);
    CBBTIPOFOLHA->setObjectName(QStringLiteral("CBBTIPOFOLHA"));
    CBBTIPOFOLHA->addItems({QString(), QStringLiteral("N-Normal"), QStringLiteral("C-Complementar"),
                            QStringLiteral("D-Décimo Terceiro "), QStringLiteral("P -Pagamento Pasep")});
    const auto rotulo = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, GBFolha);
        l->setBuddy(buddy);
        return l;
    };
    lf->addWidget(rotulo(QStringLiteral("&Ano"), EAno));
    lf->addWidget(EAno);
    lf->addWidget(rotulo(QStringLiteral("&Mês"), CBMes_ref));
    lf->addWidget(CBMes_ref);
    lf->addWidget(rotulo(QStringLiteral("&Tipo de Folha"), CBBTIPOFOLHA));
    lf->addWidget(CBBTIPOFOLHA, 1);
    if (auto* config = qobject_cast<QBoxLayout*>(TabSheet1->layout()))
        config->insertWidget(0, GBFolha);

    const QString comp = m_ctx.comp_aberta;
    if (comp.size() >= 6) {
        CBMes_ref->setCurrentIndex(comp.mid(4, 2).toInt());
        EAno->setText(comp.left(4));
    }
    CBBTIPOFOLHA->setCurrentIndex(1);

    // The catalogue: its field lines fill the list; a line that cannot be read is told and nothing runs.
    const QString arquivo = arquivoCatalogo();
    if (QFileInfo::exists(arquivo)) {
        try {
            m_catalogo = data::lerArquivoDefinicoesCampos(arquivo);
        } catch (const data::ErroDefinicaoCampos& e) {
            m_erroCatalogo = QString::fromUtf8(e.what());
            m_catalogo.clear();
        }
        for (const data::DefinicaoCampo& d : m_catalogo)
            if (d.ehCampo())
                LBOrigem->addItem(itemCampo(d.identificador(), d.titulo()));
    }
    stlArquivo = m_catalogo;

    connect(BtnOK1, &QPushButton::clicked, this, [this] { executar(); });
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

QString TFrmFiltroRptEvePer::arquivoCatalogo()
{
    return QDir(sys::configFolder()).filePath(QStringLiteral("RptEve.tbq"));
}

void TFrmFiltroRptEvePer::avisar(const QString& texto)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(windowTitle(), texto, data::MessageSink::Icon::Warning);
    else
        QMessageBox::warning(this, windowTitle(), texto);
}

bool TFrmFiltroRptEvePer::executar()
{
    if (LbDestino->count() == 0) {
        avisar(QStringLiteral("Selecione pelo menos um campo."));
        return false;
    }
    const QString campos = BtnExecClick();
    if (!m_erroCatalogo.isEmpty()) {
        avisar(m_erroCatalogo);
        return false;
    }
    if (m_catalogo.empty())
        return false;

    listings::EscolhasEvePer e;
    e.campos = campos.split(u',', Qt::SkipEmptyParts);
    e.ano = EAno->text().trimmed();
    e.mes = CBMes_ref->currentText().left(2).trimmed();
    e.tipoFolha = CBBTIPOFOLHA->currentText().left(1).trimmed();
    e.condicoes = conditions();
    e.ordem = MemOrd->toPlainText();
    listings::ConsultaEvePer consulta;
    try {
        consulta = listings::consultaEvePer(m_catalogo, e);
    } catch (const listings::EventoPersonalizadoErro& x) {
        avisar(x.mensagem());
        return false;
    }

    // The statement runs in a read-only transaction of its own.
    db::TransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    db::Transaction tx(m_ctx.dm->DOZAridad, somenteLeitura);
    report::DataSource linhas;
    try {
        db::Query q(tx, consulta.sql);
        for (const auto& [nome, valor] : consulta.params)
            q.bind(nome, valor);
        q.execute();
        linhas = report::DataSource(data::colunasRelatorio(q));
        while (q.next())
            linhas.appendRow(data::linhaRelatorio(q));
    } catch (const db::Error& x) {
        avisar(QStringLiteral("Erro ao executar a consulta: %1").arg(QString::fromUtf8(x.what())));
        return false;
    }
    if (linhas.isEmpty()) {
        avisar(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return false;
    }

    data::reports::ConfigRptPer cfg;
    cfg.titulo = EdtTituloRel->text();
    cfg.paisagem = RbPaisagem->isChecked();
    cfg.separador = RBSrSIM->isChecked();
    cfg.competencia = e.ano;
    cfg.tipoFolha = CBBTIPOFOLHA->currentText();
    cfg.usuario = m_ctx.dm->operatorName();
    cfg.contarMatricula = false;
    const QList<data::reports::ColunaRptPer> colunas = data::reports::TRptPer::colunasDoArquivo(m_catalogo, campos);
    FuncaoGeral::DbCtx c{tx, m_ctx.env, m_ctx.dm};
    const report::Document doc = data::reports::TRptPer::documento(c, cfg, colunas, linhas);
    mostrarDocumento(doc);
    return true;
}

} // namespace listings::reports
