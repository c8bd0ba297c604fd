#include "reports/employees/reports/TFrmFiltroRptContratoWord.h"

#include "ui/CampoData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reports_employees {

TFrmFiltroRptContratoWord::TFrmFiltroRptContratoWord(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroMalaDireta(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptContratoWord"));
    setWindowTitle(QStringLiteral("Contratos"));
    BTNOK->setText(QStringLiteral("&Gerar"));
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula"), QStringLiteral("3 - Admissão"),
                        QStringLiteral("4 - Nr. Contrato")});
    CBBORDEM->setCurrentIndex(-1);

    auto* periodo = new QGroupBox(QStringLiteral(" Período de Admissão "), areaPropria());
    DEINIADM = new ui::CampoData(periodo);
    DEINIADM->setObjectName(QStringLiteral("DEINIADM"));
    DEFIMADM = new ui::CampoData(periodo);
    DEFIMADM->setObjectName(QStringLiteral("DEFIMADM"));
    auto* inicio = new QLabel(QStringLiteral("&Início"), periodo);
    inicio->setBuddy(DEINIADM);
    auto* fim = new QLabel(QStringLiteral("Fi&m"), periodo);
    fim->setBuddy(DEFIMADM);
    auto* linha = new QHBoxLayout(periodo);
    linha->addWidget(inicio);
    linha->addWidget(DEINIADM);
    linha->addWidget(fim);
    linha->addWidget(DEFIMADM);
    grade()->addWidget(periodo, 0, 2, 1, 4);
}

EscolhaContrato TFrmFiltroRptContratoWord::escolha() const
{
    EscolhaContrato e;
    e.base = escolhas();
    e.banco = EBanco->text();
    e.inicioAdmissao = DEINIADM->data();
    e.fimAdmissao = DEFIMADM->data();
    e.ordem = CBBORDEM->currentText();
    return e;
}

void TFrmFiltroRptContratoWord::BTNOKClick()
{
    TFrmFiltroMalaDireta::BTNOKClick();
    const EscolhaContrato e = escolha();
    gerarEMesclar([&] { return gerarContrato(db(), e, pastaDados, sink(), progresso()); });
}

} // namespace reports_employees
