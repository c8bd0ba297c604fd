#include "courts/forms/TfrmGeraSimPi.h"

#include "data/FuncaoGeralArquivos.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "platform/report/Report.h"
#include "ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QEvent>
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

const char* const kMeses[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                              "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                              "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

QString raizDe(const FuncaoGeral::SqlEnv& env) { return env.root.isEmpty() ? FuncaoGeral::CaminhoAPP() : env.root; }

} // namespace

class TfrmGeraSimPi::Andamento : public data::AndamentoExportacao
{
public:
    explicit Andamento(TfrmGeraSimPi& f) : m_f(f) {}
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
    TfrmGeraSimPi& m_f;
};

TfrmGeraSimPi::TfrmGeraSimPi(GeraSimPiContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfrmGeraSimPi"));
    setWindowTitle(QStringLiteral("Geração Sagres PI/PE"));

    Cbmes = new QComboBox(this);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    for (const char* m : kMeses)
        Cbmes->addItem(QString::fromUtf8(m));
    Cbmes->setCurrentIndex(-1);
    Cbano = new QComboBox(this);
    Cbano->setObjectName(QStringLiteral("Cbano"));
    for (int a = 2008; a <= QDate::currentDate().year(); ++a)
        Cbano->addItem(QString::number(a));
    Cbano->setCurrentIndex(-1);

    LUGSagresPI = new QLabel(QStringLiteral("Unidade gestora TCE-PI"), this);
    DBEUGPI = new QLineEdit(this);
    DBEUGPI->setObjectName(QStringLiteral("DBEUGPI"));
    DBEUGPI->setReadOnly(true);
    ECaminho = new QLineEdit(this);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    ECaminho->setReadOnly(true);
    ECaminho->setFocusPolicy(Qt::ClickFocus);
    ECaminho->installEventFilter(this);
    LProgresso = new QLabel(this);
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
    grade->addWidget(LUGSagresPI, 1, 0);
    grade->addWidget(DBEUGPI, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Salvar em:"), this), 2, 0);
    grade->addWidget(ECaminho, 2, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(LProgresso);
    raiz->addWidget(GProg);
    raiz->addLayout(botoes);
    resize(560, 220);

    const sagrespi::Unidade u = sagrespi::unidadeGestora(FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}, m_ctx.uf);
    m_unidade = u.codigo;
    const bool pi = sagrespi::varianteDe(m_ctx.uf) == sagrespi::Variante::PI;
    LUGSagresPI->setVisible(pi);
    DBEUGPI->setVisible(pi);
    DBEUGPI->setText(u.descricao);
    ECaminhoEnter();

    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
}

TfrmGeraSimPi::~TfrmGeraSimPi() = default;

void TfrmGeraSimPi::ECaminhoEnter()
{
    ECaminho->setText(sagrespi::pastaSagres(raizDe(m_ctx.env), m_ctx.uf, m_unidade) + QLatin1Char('/'));
}

bool TfrmGeraSimPi::eventFilter(QObject* o, QEvent* e)
{
    if (o == ECaminho && e->type() == QEvent::FocusIn)
        ECaminhoEnter();
    return QDialog::eventFilter(o, e);
}

void TfrmGeraSimPi::closeEvent(QCloseEvent* e)
{
    // A run under way is stopped first; the form closes once it has undone its work.
    if (m_rodando) {
        m_cancelar = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmGeraSimPi::BTNOKClick()
{
    if (m_rodando)
        return;
    sagrespi::Parametros p;
    p.uf = m_ctx.uf;
    p.unidade = m_unidade;
    p.ano = Cbano->currentText();
    p.mes = Cbmes->currentText().left(2);
    p.raiz = raizDe(m_ctx.env);
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    auto mostrar = m_ctx.mostrarErros;
    if (!mostrar)
        mostrar = [this, c](const data::ErrosExportacao& erros) {
            report::PreviewDialog::preview(
                data::reports::TRptErrosSagresPI::definicao(data::entidadeRelatorio(c, true), QString()),
                data::reports::TRptErrosSagresPI::dados(erros), this);
        };
    data::ExportacaoTribunal e = sagrespi::exportacao(c, p, mostrar);
    e.renomear = m_ctx.renomear;
    ECaminho->setText(e.pasta + QLatin1Char('/'));

    m_rodando = true;
    m_cancelar = false;
    BTNOK->setEnabled(false);
    Cbmes->setEnabled(false);
    Cbano->setEnabled(false);
    BTNCancelar->setEnabled(true);
    Andamento andamento(*this);
    m_saida = data::executarExportacao(*m_ctx.tx, e, andamento, m_ctx.env.mensagens);
    m_rodando = false;
    BTNOK->setEnabled(true);
    Cbmes->setEnabled(true);
    Cbano->setEnabled(true);
    BTNCancelar->setEnabled(false);
    if (m_cancelar && m_saida.resultado != data::ResultadoExportacao::Cancelada)
        m_cancelar = false;
}

} // namespace courts::forms
