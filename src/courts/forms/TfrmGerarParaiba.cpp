#include "courts/forms/TfrmGerarParaiba.h"

#include "data/TdmSagres.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "platform/report/Report.h"
#include "ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace courts::forms {

namespace {

const char* const kMesesPB[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                                "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                                "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

} // namespace

class TfrmGerarParaiba::Andamento : public data::AndamentoExportacao
{
public:
    explicit Andamento(TfrmGerarParaiba& f) : m_f(f) {}
    void passo(const QString& texto, qint64 n, qint64 m) override
    {
        m_f.GProg->setMaximum(int(std::min<qint64>(m, INT_MAX)));
        m_f.GProg->setValue(int(std::min<qint64>(n, INT_MAX)));
        const QString status = data::textoPasso(texto, n, m);
        m_f.LProgresso->setText(status);
        ui::ProgressWindow::letEventsThrough();
        if (m_f.m_ctx.aoAvancar)
            m_f.m_ctx.aoAvancar(status);
    }
    void maximo(qint64 m) override { m_f.GProg->setMaximum(int(std::min<qint64>(m, INT_MAX))); }
    bool cancelado() const override { return m_f.m_cancelar; }

private:
    TfrmGerarParaiba& m_f;
};

TfrmGerarParaiba::TfrmGerarParaiba(GerarParaibaContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfrmGerarParaiba"));
    setWindowTitle(QStringLiteral("Geração dos arquivos do Sagres - PB"));

    m_hoje = m_ctx.env.dataDeHoje();
    m_nascMax = m_hoje.addYears(-10);

    Cbmes = new QComboBox(this);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    for (const char* m : kMesesPB)
        Cbmes->addItem(QString::fromUtf8(m));
    Cbmes->setCurrentIndex(-1);
    Cbano = new QComboBox(this);
    Cbano->setObjectName(QStringLiteral("Cbano"));
    for (int a = 2008; a <= m_hoje.year(); ++a)
        Cbano->addItem(QString::number(a));
    Cbano->setCurrentIndex(-1);
    feArquivo = new QLineEdit(this);
    feArquivo->setObjectName(QStringLiteral("feArquivo"));
    feArquivo->setReadOnly(true);
    LProgresso = new QLabel(QStringLiteral("Status:"), this);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setEnabled(false);

    auto* grade = new QGridLayout;
    auto* lMes = new QLabel(QStringLiteral("&Mês"), this);
    lMes->setBuddy(Cbmes);
    auto* lAno = new QLabel(QStringLiteral("A&no"), this);
    lAno->setBuddy(Cbano);
    grade->addWidget(lMes, 0, 0);
    grade->addWidget(Cbmes, 0, 1);
    grade->addWidget(lAno, 0, 2);
    grade->addWidget(Cbano, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Caminho dos arquivos"), this), 1, 0);
    grade->addWidget(feArquivo, 1, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(LProgresso);
    raiz->addWidget(new QLabel(QStringLiteral("Progresso:"), this));
    raiz->addWidget(GProg);
    raiz->addLayout(botoes);
    resize(560, 220);

    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    const sagrespb::Configuracao cfg = sagrespb::lerConfiguracao(c);
    m_cdUG = cfg.unidade;
    // Its messages show; the form opens whatever the outcome.
    if (m_ctx.sagres)
        sagrespb::ValidaDBParaiba(*m_ctx.sagres, cfg, m_ctx.parametros, m_ctx.env.mensagens);

    connect(BTNOK, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
}

TfrmGerarParaiba::~TfrmGerarParaiba() = default;

void TfrmGerarParaiba::closeEvent(QCloseEvent* e)
{
    // A run under way is stopped first; the form closes once it has undone its work.
    if (m_rodando) {
        m_cancelar = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmGerarParaiba::btnGerarClick()
{
    if (m_rodando || !m_ctx.sagres)
        return;
    m_saida = {};
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    const sagrespb::Configuracao cfg = sagrespb::lerConfiguracao(c);
    auto aviso = [this](const QString& texto) {
        if (m_ctx.env.mensagens)
            m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    };
    if (cfg.uf.trimmed().toUpper() != QLatin1String("PB")) {
        // Only an entity of Paraíba has the court's database to compare with.
        aviso(QStringLiteral("A geração do Sagres-PB é exclusiva de entidades da Paraíba (UF \"PB\" nas configurações)."));
        return;
    }
    if (!sagrespb::ValidaDBParaiba(*m_ctx.sagres, cfg, m_ctx.parametros, m_ctx.env.mensagens))
        return;
    if (Cbmes->currentIndex() < 0 || Cbano->currentIndex() < 0) {
        aviso(sagrespb::kSelecioneMesAno);
        return;
    }
    if (!sagrespb::unidadeNumerica(m_cdUG)) {
        aviso(sagrespb::mensagemUnidadeInvalida(m_cdUG));
        return;
    }

    sagrespb::Parametros p;
    p.unidade = m_cdUG;
    p.ano = Cbano->currentText();
    p.mes = Cbmes->currentText().left(2);
    p.pasta = sagrespb::pastaImportar(cfg.caminho);
    p.agrupamento = cfg.agrupamento;
    p.hoje = m_hoje;
    feArquivo->setText(p.pasta);

    auto mostrar = m_ctx.mostrarErros;
    if (!mostrar)
        mostrar = [this, c](const data::ErrosExportacao& erros) {
            report::PreviewDialog::preview(
                data::reports::TRptErrosSagresPI::definicao(data::entidadeRelatorio(c, true), QString()),
                data::reports::TRptErrosSagresPI::dados(erros), this);
        };

    // One consistent, read-only view of the court's file for the whole run.
    db::Transaction corte;
    db::TransactionOptions o;
    o.isolation = db::Isolation::Snapshot;
    o.readOnly = true;
    try {
        corte.start(m_ctx.sagres->IBDSagresPB, o);
    } catch (const std::exception&) {
        aviso(sagrespb::kErroConexao);
        return;
    }
    data::ExportacaoTribunal e = sagrespb::exportacao(c, corte, p, mostrar);

    m_rodando = true;
    m_cancelar = false;
    BTNOK->setEnabled(false);
    Cbmes->setEnabled(false);
    Cbano->setEnabled(false);
    BTNCancelar->setEnabled(true);
    Andamento andamento(*this);
    m_saida = data::executarExportacao(*m_ctx.tx, e, andamento, m_ctx.env.mensagens);
    try {
        corte.rollback();
    } catch (const std::exception&) {
        // Nothing was written through it.
    }
    m_rodando = false;
    BTNOK->setEnabled(true);
    Cbmes->setEnabled(true);
    Cbano->setEnabled(true);
    BTNCancelar->setEnabled(false);
    m_cancelar = false;
}

} // namespace courts::forms
