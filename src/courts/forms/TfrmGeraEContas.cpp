#include "courts/forms/TfrmGeraEContas.h"

#include "courts/MontantesEContas.h"
#include "courts/forms/CriticaEContasRun.h"
#include "courts/reports/TRptEContas.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"
#include "platform/report/PreviewDialog.h"
#include "ui/ProgressWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <climits>

namespace courts::forms {

namespace gera_econtas_form {

QString raizEContas(const FuncaoGeral::SqlEnv& env)
{
    QString r = env.root.isEmpty() ? FuncaoGeral::CaminhoAPP() : env.root;
    if (!r.endsWith(u'/'))
        r += u'/';
    return r;
}

// The summary lines of a generation, kept in a temporary file so that a run of any size holds
// none of them in memory until the summary is laid out.
class ResumoTemporario
{
public:
    ResumoTemporario()
    {
        if (!m_arquivo.open())
            throw textfile::Error(QStringLiteral("Não foi possível criar o arquivo temporário do resumo."));
        m_saida.setDevice(&m_arquivo);
    }
    void adicionar(const QString& tipo, const QString& linha)
    {
        m_saida << tipo << linha;
        ++m_quantidade;
    }
    int quantidade() const { return int(std::min<qint64>(m_quantidade, INT_MAX)); }
    econtas::reports::LeitorResumo leitor()
    {
        m_arquivo.flush();
        m_arquivo.seek(0);
        m_entrada.setDevice(&m_arquivo);
        return [this](econtas::reports::LinhaResumo& l) {
            if (m_lidas >= m_quantidade)
                return false;
            m_entrada >> l.tipoReg >> l.linha;
            ++m_lidas;
            return m_entrada.status() == QDataStream::Ok;
        };
    }

private:
    QTemporaryFile m_arquivo;
    QDataStream m_saida, m_entrada;
    qint64 m_quantidade = 0, m_lidas = 0;
};

} // namespace gera_econtas_form

class TFRMGERARSIMPARA::Andamento : public data::AndamentoExportacao
{
public:
    explicit Andamento(TFRMGERARSIMPARA& f) : m_f(f) {}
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

private:
    TFRMGERARSIMPARA& m_f;
};

TFRMGERARSIMPARA::TFRMGERARSIMPARA(GeraEContasContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TFRMGERARSIMPARA"));
    setWindowTitle(QStringLiteral("Geração EContas - Pará"));

    Cbano = new QComboBox(this);
    Cbano->setObjectName(QStringLiteral("Cbano"));
    Cbano->setEditable(true);
    for (int a = 2008; a <= QDate::currentDate().year(); ++a)
        Cbano->addItem(QString::number(a));
    Cbmes = new QComboBox(this);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    Cbmes->addItems({QStringLiteral("401 - QUADRIMESTRE"), QStringLiteral("402 - QUADRIMESTRE"),
                     QStringLiteral("403 - QUADRIMESTRE"), QString()});
    Cbmes->setCurrentIndex(0);
    CBPisPasep = new QCheckBox(QStringLiteral("Não enviar funcionários sem &PIS/PASEP"), this);
    CBPisPasep->setObjectName(QStringLiteral("CBPisPasep"));
    lSalvarEm = new QLabel(QStringLiteral("Caminho:"), this);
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

    auto* grade = new QGridLayout;
    auto* lAno = new QLabel(QStringLiteral("A&no"), this);
    lAno->setBuddy(Cbano);
    auto* lQuad = new QLabel(QStringLiteral("&Quadrimestre"), this);
    lQuad->setBuddy(Cbmes);
    grade->addWidget(lAno, 0, 0);
    grade->addWidget(Cbano, 0, 1);
    grade->addWidget(lQuad, 0, 2);
    grade->addWidget(Cbmes, 0, 3);
    grade->addWidget(CBPisPasep, 1, 0, 1, 4);
    grade->addWidget(lSalvarEm, 2, 0);
    grade->addWidget(feArquivo, 2, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(LProgresso);
    raiz->addWidget(GProg);
    raiz->addLayout(botoes);

    // The open competence's year.
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, QStringLiteral("select first 1 COMP_ABERTA from PARAMS_SYSTEM"), {}, false, c.env);
    Cbano->setCurrentText(q.next() ? q.value(0).toString().left(4) : QString::number(QDate::currentDate().year()));

    if (m_ctx.soRelatorio) {
        lSalvarEm->hide();
        feArquivo->hide();
        setWindowTitle(econtas::kTituloInconsistencias);
        resize(560, 200);
        setFixedHeight(200);
    } else {
        resize(560, 240);
    }
    connect(BTNOK, &QPushButton::clicked, this, [this] { btnGerarClick(); });
}

TFRMGERARSIMPARA::~TFRMGERARSIMPARA() = default;

void TFRMGERARSIMPARA::mensagem(const QString& texto, bool aviso)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(aviso ? data::kAttentionTitle : data::kAppTitle, texto,
                                  aviso ? data::MessageSink::Icon::Warning : data::MessageSink::Icon::Information);
}

void TFRMGERARSIMPARA::mostrar(const report::Document& d)
{
    if (m_ctx.mostrar) {
        m_ctx.mostrar(d);
        return;
    }
    report::PreviewDialog dlg(d, this);
    dlg.exec();
}

void TFRMGERARSIMPARA::btnGerarClick()
{
    if (m_rodando || !periodoValido())
        return;
    if (econtas::varianteDe(Cbano->currentText().trimmed()) == econtas::Variante::Ate2014) {
        geraEcontas2014();
        return;
    }
    executar();
}

bool TFRMGERARSIMPARA::periodoValido()
{
    static const QRegularExpression kAno(QStringLiteral("^\\d{4}$"));
    if (!kAno.match(Cbano->currentText().trimmed()).hasMatch()) {
        mensagem(QStringLiteral("Informe o ano com quatro dígitos."), true);
        return false;
    }
    if (Cbmes->currentIndex() < 0 || Cbmes->currentIndex() > 2) {
        mensagem(econtas::kSelecioneQuadrimestre, true);
        return false;
    }
    return true;
}

void TFRMGERARSIMPARA::geraEcontas2014()
{
    if (!m_rodando && periodoValido())
        executar();
}

void TFRMGERARSIMPARA::executar()
{
    econtas::ParametrosGeracao p;
    p.ano = Cbano->currentText().trimmed();
    p.competencia = QString::number(401 + Cbmes->currentIndex());
    p.semPisPasep = CBPisPasep->isChecked();
    p.raiz = gera_econtas_form::raizEContas(m_ctx.env);
    p.hoje = m_ctx.env.dataDeHoje();
    m_variante = econtas::varianteDe(p.ano);

    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    m_rodando = true;
    BTNOK->setEnabled(false);
    struct Libera
    {
        TFRMGERARSIMPARA& f;
        ~Libera()
        {
            f.m_rodando = false;
            f.BTNOK->setEnabled(true);
        }
    } libera{*this};
    Andamento andamento(*this);
    try {
        data::ErrosExportacao erros;
        const econtas::PeriodoCritica periodo{p.ano, econtas::mesesQuadrimestre(p.competencia), p.semPisPasep};
        if (!executarCriticaEContas(c, periodo, m_ctx.soRelatorio, erros, andamento,
                                    [this](const report::Document& d) { mostrar(d); }))
            return;
        const econtas::Identificacao id = econtas::lerIdentificacao(c, *m_variante);
        feArquivo->setText(econtas::pastaEContas(p.raiz, id, p.ano, *m_variante));
        gera_econtas_form::ResumoTemporario resumo;
        const econtas::ResultadoGeracao r = econtas::gerarEContas(
            c, p, andamento, [&resumo](const QString& tipo, const QString& linha) { resumo.adicionar(tipo, linha); },
            m_ctx.renomear);
        m_arquivos = r.arquivos;
        mostrar(econtas::reports::TRptEContas::documento(c, resumo.leitor(), resumo.quantidade()));
        mensagem(econtas::kArquivoGerado, false);
    } catch (const data::MessageShownError&) {
        // A statement failed while reading the registers: its message is shown; nothing written.
    } catch (const std::exception& e) {
        mensagem(econtas::kErroGerarArquivo + QStringLiteral(":\n") + QString::fromUtf8(e.what()), true);
    }
}

} // namespace courts::forms
