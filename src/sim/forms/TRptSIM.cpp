#include "sim/forms/TRptSIM.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"
#include "sim/CriticaSIM.h"
#include "sim/ErrosSIM.h"
#include "sim/reports/ListagemCriticas.h"
#include "sim/reports/Liquidacoes.h"
#include "ui/CampoData.h"
#include "ui/PainelFiltros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace sim::forms {

namespace {

// The form's status label and gauge, letting pending window messages through.
class ProgressoForm : public ProgressoSIM
{
public:
    ProgressoForm(QLabel* rotulo, QProgressBar* barra) : m_rotulo(rotulo), m_barra(barra) {}
    void status(const QString& texto) override
    {
        m_rotulo->setText(texto);
        QApplication::processEvents();
    }
    void posicao(int atual, int maximo) override
    {
        m_barra->setMaximum(std::max(1, maximo));
        m_barra->setValue(std::min(atual, std::max(1, maximo)));
    }

private:
    QLabel* m_rotulo;
    QProgressBar* m_barra;
};

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

TRptSIM::TRptSIM(RptSIMContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmRptSIM"));
    setWindowTitle(QStringLiteral("Relatório de Liquidações"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_tipo = m_ctx.ajustes.value(QStringLiteral("TipoRelatorio"));
    montarControles();
    imprimir = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(doc, this));
        previa->exec();
    };

    // FormCreate: the bond types, all ticked, and the configured municipality.
    ui::carregarVinculos(*m_ctx.tx, CLBVinculo, [](std::int64_t codigo, const QString& nome) {
        return QString::number(codigo).rightJustified(2, u' ') + u'-' + nome;
    });
    ui::ligarMarcarTodos(CLBVinculo, ComboBox1);
    QString uf;
    {
        db::Query q(*m_ctx.tx, QStringLiteral("SELECT COD_MUN, UF FROM PARAMS_SYSTEM"));
        q.execute();
        if (q.next()) {
            Ecodmun->setText(q.value(0).toString());
            uf = q.value(1).toString().trimmed();
        }
    }
    for (const QString& nome : m_ctx.ajustes.value(QStringLiteral("ocultar")).split(u',', Qt::SkipEmptyParts))
        if (auto* w = findChild<QWidget*>(nome.trimmed()))
            w->hide();

    // FormShow: the kind's caption and the state's layout (outside "CE" the version and the
    // municipality are hidden, still handed to the critique, and the dates close the gap).
    if (m_tipo == QLatin1String("CRITICA"))
        setWindowTitle(QStringLiteral("Relatório de Críticas SIM/TCM-CE"));
    else
        CBAvisar->hide();
    const bool ce = uf == QLatin1String("CE");
    for (QWidget* w : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(Eversao), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Ecodmun)})
        w->setVisible(ce);
    Label17->move(ce ? 176 : 8, Label17->y());
    DeDFComp->move(ce ? 176 : 8, DeDFComp->y());
    Label18->move(Label18->x(), ce ? 96 : 56);
    DEFDecimo->move(DEFDecimo->x(), ce ? 112 : 72);
}

TRptSIM::~TRptSIM() = default;

void TRptSIM::montarControles()
{
    setFixedSize(420, 400);
    Label1 = rotulo(this, "Label1", QStringLiteral("Mês"), 8, 8);
    CBBMes = new QComboBox(this);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    CBBMes->addItems({QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                      QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                      QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                      QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")});
    CBBMes->setCurrentIndex(-1);
    CBBMes->setGeometry(8, 24, 160, 24);
    Label2 = rotulo(this, "Label2", QStringLiteral("Ano"), 176, 8);
    EANo = new QLineEdit(this);
    EANo->setObjectName(QStringLiteral("EANo"));
    EANo->setMaxLength(4);
    EANo->setGeometry(176, 24, 70, 24);
    Label16 = rotulo(this, "Label16", QStringLiteral("Dta. Folha Normal"), 256, 8);
    DeEmissao = new ui::CampoData(this);
    DeEmissao->setObjectName(QStringLiteral("DeEmissao"));
    DeEmissao->setGeometry(256, 24, 150, 24);

    Label6 = rotulo(this, "Label6", QStringLiteral("Versão .Orc"), 8, 56);
    Eversao = new QLineEdit(QStringLiteral("201800"), this);
    Eversao->setObjectName(QStringLiteral("Eversao"));
    Eversao->setGeometry(8, 72, 76, 24);
    Label3 = rotulo(this, "Label3", QStringLiteral("Cód. Mun."), 92, 56);
    Ecodmun = new QLineEdit(this);
    Ecodmun->setObjectName(QStringLiteral("Ecodmun"));
    Ecodmun->setMaxLength(3);
    Ecodmun->setGeometry(92, 72, 76, 24);
    Label17 = rotulo(this, "Label17", QStringLiteral("Dta. Folha Comp."), 176, 56);
    DeDFComp = new ui::CampoData(this);
    DeDFComp->setObjectName(QStringLiteral("DeDFComp"));
    DeDFComp->setGeometry(176, 72, 150, 24);
    Label18 = rotulo(this, "Label18", QStringLiteral("Dta. Folha de Décimo"), 176, 96);
    DEFDecimo = new ui::CampoData(this);
    DEFDecimo->setObjectName(QStringLiteral("DEFDecimo"));
    DEFDecimo->setGeometry(176, 112, 150, 24);

    CBAvisar = new QCheckBox(QStringLiteral("A&visos"), this);
    CBAvisar->setObjectName(QStringLiteral("CBAvisar"));
    CBAvisar->setChecked(true);
    CBAvisar->setGeometry(8, 144, 90, 22);
    RBPrefeitura = new QRadioButton(QStringLiteral("&Prefeitura"), this);
    RBPrefeitura->setObjectName(QStringLiteral("RBPrefeitura"));
    RBPrefeitura->setGeometry(104, 144, 110, 22);
    RBCamara = new QRadioButton(QStringLiteral("&Câmara"), this);
    RBCamara->setObjectName(QStringLiteral("RBCamara"));
    RBCamara->setGeometry(220, 144, 100, 22);

    auto* grupo = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    grupo->setObjectName(QStringLiteral("GroupBox2"));
    grupo->setGeometry(8, 170, 404, 150);
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 20, 180, 24);
    CLBVinculo = new QListWidget(grupo);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    CLBVinculo->setGeometry(8, 48, 388, 94);

    LProgresso = rotulo(this, "LProgresso", QStringLiteral("Status"), 8, 326);
    LProgresso->setFixedWidth(400);
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setGeometry(8, 344, 404, 16);
    GProg->setValue(0);
    bsSkinButton1 = new QPushButton(QStringLiteral("&OK"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(330, 368, 82, 26);
    bsSkinButton1->setAutoDefault(false);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TRptSIM::BTNOKClick);
}

void TRptSIM::aviso(const QString& texto)
{
    m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

void TRptSIM::BTNOKClick()
{
    const QString ano = EANo->text().trimmed();
    const QString mes = CBBMes->currentText().left(2);
    if (ano.isEmpty() || CBBMes->currentText().trimmed().isEmpty()) {
        aviso(QStringLiteral("Preencha os campos Ano e Mês"));
        return;
    }
    const QList<std::int64_t> marcados = ui::vinculosMarcados(CLBVinculo);
    if (marcados.isEmpty()) {
        aviso(QStringLiteral("Selecione pelo menos um tipo de vínculo."));
        return;
    }
    const QList<qint64> vinculos(marcados.cbegin(), marcados.cend());
    try {
        if (m_tipo == QLatin1String("CRITICA")) {
            ProcessaCriticas(mes, ano, vinculos);
            return;
        }
        ParametrosLiquidacao p;
        p.mes = mes;
        p.ano = ano;
        p.vinculos = vinculos;
        p.emissaoNormal = DeEmissao->data();
        p.emissaoComplementar = DeDFComp->data();
        p.emissaoDecimo = DEFDecimo->data();
        p.prefeitura = RBPrefeitura->isChecked();
        MembroLiquidacao membro = MembroLiquidacao::Fonte;
        if (m_tipo == QLatin1String("LIQ_UO_DET"))
            membro = MembroLiquidacao::UnidadeOrcamentaria;
        else if (m_tipo == QLatin1String("LIQ_SET_DET") || m_tipo == QLatin1String("LIQ_SET_SIMP"))
            membro = MembroLiquidacao::Setor;
        else if (m_tipo == QLatin1String("LIQ_LOT_DET"))
            membro = MembroLiquidacao::Lotacao;
        p.detalhado = m_tipo == QLatin1String("LIQ_SET_DET");
        ProgressoForm progresso(LProgresso, GProg);
        const ContextoLiquidacao ctx{*m_ctx.tx, m_ctx.env, &progresso};
        const RelatorioLiquidacao r = montarLiquidacao(ctx, membro, p);
        if (imprimir)
            imprimir(documentoLiquidacao(r));
    } catch (const data::MessageShownError&) {
        // the failed statement was saved and its message shown
    }
}

void TRptSIM::ProcessaCriticas(const QString& mes, const QString& ano, const QList<qint64>& vinculos)
{
    ProgressoForm progresso(LProgresso, GProg);
    ContextoCritica ctx{*m_ctx.tx, m_ctx.env, m_ctx.env.root, &progresso, m_ctx.env.hoje};
    ParametrosCritica p;
    p.mes = mes;
    p.ano = ano;
    p.versao = Eversao->text();
    p.codmun = Ecodmun->text();
    for (qint64 v : vinculos)
        p.vinculos << int(v);
    p.avisar = CBAvisar->isChecked();
    p.prefeitura = RBPrefeitura->isChecked();
    const ResultadoCriticas r = ProcessaCriticasSIM(ctx, p, ArquivosCritica::todos());
    if (r.falhou)
        return; // the driver said why
    if (!r.erro) {
        aviso(QStringLiteral("Não foram encontradas Inconsistências nos dados do TCM"));
        return;
    }
    const LinhasArquivo linhas = lerArquivoErrosSIM(ErrosSIM::caminho(m_ctx.env.root, ano, mes));
    const QString cliente = data::entidadeEmUso(FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}).razaoSocial;
    if (imprimir)
        imprimir(documentoCriticasSIM(cliente, linhas));
}

void TRptSIM::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace sim::forms
