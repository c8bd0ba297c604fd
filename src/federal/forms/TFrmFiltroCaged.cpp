#include "federal/forms/TFrmFiltroCaged.h"

#include "federal/CagedGeracao.h"

#include "data/AppErrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace federal::forms {

TFrmFiltroCaged::TFrmFiltroCaged(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroCaged"));
    setWindowTitle(QStringLiteral("CAGED"));
    // The order is not used by the file.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    cbPrimeiraEntrega = new QCheckBox(QStringLiteral("Primeira entrega"), area);
    cbPrimeiraEntrega->setObjectName(QStringLiteral("cbPrimeiraEntrega"));
    auto* lCaminho = new QLabel(QStringLiteral("Salvar em:"), area);
    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    lCaminho->setBuddy(ECaminho);
    BtnProcurar = new QPushButton(QStringLiteral("Procurar ..."), area);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    LProg = new QLabel(QStringLiteral("Progresso"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    g->addWidget(cbPrimeiraEntrega, 0, 0, 1, 3);
    g->addWidget(lCaminho, 1, 0);
    g->addWidget(ECaminho, 1, 1);
    g->addWidget(BtnProcurar, 1, 2);
    g->addWidget(LProg, 2, 0, 1, 3);
    g->addWidget(GProg, 3, 0, 1, 3);

    escolherArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QString(), proposto);
    };
    connect(BtnProcurar, &QPushButton::clicked, this, [this] {
        const QString atual = ECaminho->text().trimmed();
        const QString proposto = atual.isEmpty() ? QStringLiteral("CAGED.TXT")
                                                 : QDir(QFileInfo(atual).path()).filePath(QStringLiteral("CAGED.TXT"));
        const QString nome = escolherArquivo ? escolherArquivo(proposto) : QString();
        if (!nome.isEmpty())
            ECaminho->setText(nome);
    });
}

void TFrmFiltroCaged::BTNOKClick()
{
    // This form's own OK: the base form's competence checks are not made; the
    // payroll type is shown but not used.
    federal::ParametrosCaged p;
    try {
        p.filtro = filtroBase(data::FiltroSobre::Vinculo, false);
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    }
    const data::FiltroBaseEscolhas e = escolhas();
    p.ano = EAno->text();
    p.mes = e.mes;
    p.primeiraEntrega = cbPrimeiraEntrega->isChecked();
    p.caminho = ECaminho->text().trimmed();
    p.renomear = renomear;
    if (const QString recusa = federal::validarCaged(p); !recusa.isEmpty())
        recusar(recusa);
    p.progresso = [this](int posicao, int total) {
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(posicao);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        federal::gerarCaged(db().tx, p);
    } catch (const textfile::Error& erro) {
        // A refused input, a record that does not fit or a file that cannot be written.
        aviso(erro.message(), data::MessageSink::Icon::Error);
        throw data::Abort();
    }
    mensagem(QStringLiteral("Operação Completada com Sucesso"));
}

const std::vector<FiltroFederalEntry>& cagedFiltroTable()
{
    static const std::vector<FiltroFederalEntry> table = {
        {QStringLiteral("TFrmFiltroCaged"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmFiltroCaged(std::move(c), parent); }},
    };
    return table;
}

} // namespace federal::forms
