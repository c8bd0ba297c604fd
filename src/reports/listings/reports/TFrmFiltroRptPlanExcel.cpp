#include "reports/listings/reports/TFrmFiltroRptPlanExcel.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "ui/CampoBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>


namespace listings::reports {

TFrmFiltroRptPlanExcel::TFrmFiltroRptPlanExcel(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptPlanExcel"));
    setWindowTitle(QStringLiteral("Folha Analítica em Excel"));
    // The spreadsheet keeps its own order: the ordering box is hidden.
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* linha = new QHBoxLayout(area);
    linha->setContentsMargins(0, 0, 0, 0);
    EBanco = ui::campoBanco(area);
    auto* rotulo = new QLabel(QStringLiteral("Ban&co"), area);
    rotulo->setBuddy(EBanco);
    Gprog = new QProgressBar(area);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setRange(0, 1);
    Gprog->setValue(0);
    Gprog->setFormat(QStringLiteral("%v"));
    linha->addWidget(rotulo);
    linha->addWidget(EBanco);
    linha->addWidget(Gprog, 1);

    hoje = [] { return QDate::currentDate(); };
    escolherArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar planilha"), proposto,
                                            QStringLiteral("Pasta de trabalho (*.xlsx)"));
    };
    abrirArquivo = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

OpcoesPlanilhaFolha TFrmFiltroRptPlanExcel::opcoes() const
{
    OpcoesPlanilhaFolha o;
    o.escolhas = escolhas();
    o.banco = EBanco->text().trimmed();
    o.hoje = hoje ? hoje() : QDate::currentDate();
    return o;
}

void TFrmFiltroRptPlanExcel::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const OpcoesPlanilhaFolha o = opcoes();
    if (const QString erro = validarPlanilhaFolha(o); !erro.isEmpty())
        recusar(erro);
    const QString proposto = QDir(QDir::homePath())
                                 .filePath(QStringLiteral("FolhaAnalitica_%1%2.xlsx")
                                               .arg(o.escolhas.ano.trimmed(), o.escolhas.mes));
    QString caminho = escolherArquivo ? escolherArquivo(proposto) : proposto;
    if (caminho.isEmpty())
        throw data::Abort();
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".xlsx");

    report::Progress progresso;
    Gprog->setRange(0, 0); // the number of bonds is known at the end
    progresso.step = [this](int feito, int) {
        if (feito % 500 == 0) {
            Gprog->setFormat(QString::number(feito));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    };
    ResumoPlanilha resumo;
    ResultadoPlanilha r = ResultadoPlanilha::SemEventos;
    try {
        r = gravarPlanilhaFolha(db().tx, o, caminho, &progresso, &resumo);
    } catch (const data::FiltroBaseErro& x) {
        Gprog->setRange(0, 1);
        recusar(x.message());
    } catch (const ErroPlanilha& x) {
        Gprog->setRange(0, 1);
        aviso(x.mensagem(), data::MessageSink::Icon::Error);
        throw data::Abort();
    }
    Gprog->setRange(0, qMax(resumo.linhas, 1));
    Gprog->setValue(resumo.linhas);
    Gprog->setFormat(QStringLiteral("%v"));
    if (r == ResultadoPlanilha::SemEventos) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        throw data::Abort();
    }
    if (!abrirArquivo || !abrirArquivo(QUrl::fromLocalFile(caminho)))
        mensagem(QStringLiteral("Planilha gravada em %1 (%2 linha(s)).").arg(QDir::toNativeSeparators(caminho))
                     .arg(resumo.linhas));
}

} // namespace listings::reports
