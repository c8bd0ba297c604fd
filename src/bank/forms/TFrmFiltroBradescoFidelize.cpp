#include "bank/forms/TFrmFiltroBradescoFidelize.h"

#include "bank/Fidelize.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/ParadaExecucao.h"
#include "bank/reports/TFrmInconsistenciaFidelize.h"
#include "data/AppErrors.h"
#include "platform/report/PreviewDialog.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bank::forms {

namespace {
namespace fidelize_form_impl {

const QString kPreencha = QStringLiteral("Preencha todos os Campos Corretamente");
const QString kAnterior
    = QStringLiteral("A competência selecionada é anterior a folha atual. Tem certeza que deseja continuar ?");
const QString kFinalizada = QStringLiteral("Operação Finalizada.");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
const QString kErroArquivo
    = QStringLiteral("Erro ao tentar gerar o arquivo tente novamente\rSe o problema persistir contate o suporte");

} // namespace fidelize_form_impl
} // namespace

TFrmFiltroBradescoFidelize::TFrmFiltroBradescoFidelize(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroBradescoFidelize"));
    setWindowTitle(QStringLiteral("Bradesco - Fidelize"));
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    eCaminho = new QLineEdit(area);
    eCaminho->setObjectName(QStringLiteral("eCaminho"));
    bsSkinButton24 = new QPushButton(QStringLiteral("Pro&curar..."), area);
    bsSkinButton24->setObjectName(QStringLiteral("bsSkinButton24"));
    gProgress = new QProgressBar(area);
    gProgress->setObjectName(QStringLiteral("gProgress"));
    gProgress->setRange(0, 1);
    gProgress->setValue(0);
    auto* salvar = new QLabel(QStringLiteral("Sal&var em"), area);
    salvar->setBuddy(eCaminho);
    g->addWidget(salvar, 0, 0);
    g->addWidget(eCaminho, 0, 1);
    g->addWidget(bsSkinButton24, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Progresso:"), area), 1, 0);
    g->addWidget(gProgress, 1, 1, 1, 2);
    g->setColumnStretch(1, 1);

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    mostrarRelatorio = [this](report::Document doc) {
        report::PreviewDialog previa(std::move(doc), this);
        previa.exec();
    };
    connect(bsSkinButton24, &QPushButton::clicked, this, [this] { guarded([this] { bsSkinButton24Click(); }); });
}

void TFrmFiltroBradescoFidelize::bsSkinButton24Click()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("BRAFIDELIZE.TXT")) : QString();
    if (!nome.isEmpty())
        eCaminho->setText(nome);
}

void TFrmFiltroBradescoFidelize::BTNOKClick()
{
    using namespace fidelize_form_impl;
    if (m_rodando)
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    // The file name joins the checks: without it there is nowhere to write.
    if (CBMes_ref->currentIndex() <= 0 || EAno->text().trimmed().size() != 4 || eCaminho->text().trimmed().isEmpty()) {
        sink().show(QStringLiteral("Erro"), kPreencha, data::MessageSink::Icon::Error);
        return;
    }
    if (const QString pasta = recusaPastaArquivo(eCaminho->text()); !pasta.isEmpty()) {
        sink().show(QStringLiteral("Erro"), pasta, data::MessageSink::Icon::Error);
        return;
    }
    const QString comp = EAno->text().trimmed() + CBMes_ref->currentText().left(2);
    if (comp < context().comp_aberta) {
        ui::MessageBoxQuestion propria(this);
        ui::IQuestion* q = context().question ? context().question : &propria;
        if (!q->askYesNo(data::kAttentionTitle, kAnterior))
            return;
    }
    const data::FiltroBaseEscolhas e = escolhas();
    FuncaoGeral::DbCtx c = db();
    const data::ErrosExportacao erros = inconsistenciasFidelize(c, e);
    if (!erros.vazio()) {
        if (mostrarRelatorio)
            mostrarRelatorio(reports::TFrmInconsistenciaFidelize::documento(c, erros));
        mensagem(kFinalizada);
        return;
    }
    m_rodando = true;
    m_parar = false;
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    QElapsedTimer relogio;
    relogio.start();
    const auto progresso = [this, &relogio](qint64 feito, qint64 total) {
        if (feito == 0 || relogio.elapsed() >= 50) {
            relogio.restart();
            gProgress->setRange(0, int(std::max<qint64>(total, 1)));
            gProgress->setValue(int(feito + 1));
            QApplication::processEvents();
        }
        return !m_parar;
    };
    bool parado = false;
    qint64 linhas = 0;
    try {
        linhas = gerarFidelize(c, e, eCaminho->text().trimmed(), progresso, &parado, renomear);
    } catch (const textfile::Error& x) {
        sink().show(QStringLiteral("Erro"), kErroArquivo + QStringLiteral("\r\r") + x.message(),
                    data::MessageSink::Icon::Error);
        return;
    } catch (const std::exception&) {
        // A statement the database refused has shown its own message already.
        sink().show(QStringLiteral("Erro"), kErroArquivo, data::MessageSink::Icon::Error);
        return;
    }
    if (parado) {
        mensagem(kCancelado);
        return;
    }
    gProgress->setRange(0, int(std::max<qint64>(linhas, 1)));
    gProgress->setValue(int(linhas));
    mensagem(kFinalizada);
}

void TFrmFiltroBradescoFidelize::keyPressEvent(QKeyEvent* e)
{
    // Escape during a run stops it; otherwise it closes the form.
    if (!pararComEscape(e, m_rodando, m_parar))
        ui::TFrmFiltroBase::keyPressEvent(e);
}

} // namespace bank::forms
