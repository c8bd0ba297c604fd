#include "reports/employees/reports/TFrmFiltroRptDiarias.h"

#include "platform/report/Format.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace reports_employees {

TFrmFiltroRptDiarias::TFrmFiltroRptDiarias(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroMalaDireta(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptDiarias"));
    setWindowTitle(QStringLiteral("Relatório de diárias"));
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula"), QStringLiteral("3 - Admissão"),
                        QStringLiteral("4 - Nr. Contrato")});
    CBBORDEM->setCurrentIndex(-1);

    QWidget* area = areaPropria();
    auto campo = [area](const QString& nome) {
        auto* e = new QLineEdit(area);
        e->setObjectName(nome);
        return e;
    };
    auto campoData = [area](const QString& nome) {
        auto* d = new ui::CampoData(area);
        d->setObjectName(nome);
        return d;
    };
    auto rotulo = [area](const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto, area);
        l->setBuddy(buddy);
        return l;
    };
    edtNumportaria = campo(QStringLiteral("edtNumportaria"));
    edtNumportaria->setMaxLength(60);
    deDataportaria = campoData(QStringLiteral("deDataportaria"));
    DeDtaSaida = campoData(QStringLiteral("DeDtaSaida"));
    DeDtaRetorno = campoData(QStringLiteral("DeDtaRetorno"));
    ceValordiaria = campo(QStringLiteral("ceValordiaria"));
    ceValordiaria->setAlignment(Qt::AlignRight);
    ceValordiaria->setText(QStringLiteral("0,00"));
    CeValorTotal = campo(QStringLiteral("CeValorTotal"));
    CeValorTotal->setAlignment(Qt::AlignRight);
    CeValorTotal->setReadOnly(true);
    CeValorTotal->setText(QStringLiteral("0,00"));
    MemMOtivo = new QPlainTextEdit(area);
    MemMOtivo->setObjectName(QStringLiteral("MemMOtivo"));
    MemMOtivo->setTabChangesFocus(true);
    MemMOtivo->setMaximumHeight(48);

    QGridLayout* g = grade();
    g->addWidget(rotulo(QStringLiteral("Nº da &Portaria"), edtNumportaria), 1, 0);
    g->addWidget(edtNumportaria, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Data da Por&taria"), deDataportaria), 1, 2);
    g->addWidget(deDataportaria, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Data &Saída"), DeDtaSaida), 2, 0);
    g->addWidget(DeDtaSaida, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Data Reto&rno"), DeDtaRetorno), 2, 2);
    g->addWidget(DeDtaRetorno, 2, 3);
    g->addWidget(rotulo(QStringLiteral("Valor da &Diária "), ceValordiaria), 3, 0);
    g->addWidget(ceValordiaria, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Tota&l"), CeValorTotal), 3, 2);
    g->addWidget(CeValorTotal, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Mot&ivo"), MemMOtivo), 4, 0);
    g->addWidget(MemMOtivo, 4, 1, 1, 5);

    for (ui::CampoData* d : {DeDtaSaida, DeDtaRetorno})
        connect(d, &QLineEdit::textChanged, this, [this] { CalculaTotal(); });
    connect(ceValordiaria, &QLineEdit::textChanged, this, [this] { CalculaTotal(); });
}

sys::Currency TFrmFiltroRptDiarias::valor(const QLineEdit* campo) const
{
    QString t = campo->text().trimmed();
    t.remove(u'.');
    return sys::Currency::parse(t).value_or(sys::Currency());
}

void TFrmFiltroRptDiarias::CalculaTotal()
{
    const sys::Currency antes = valor(CeValorTotal);
    const sys::Currency total = calculaTotalDiarias(DeDtaSaida->data(), DeDtaRetorno->data(), valor(ceValordiaria), antes);
    if (total != antes)
        CeValorTotal->setText(report::formatNumber(total, QStringLiteral("###,##0.00")));
}

EscolhaDiarias TFrmFiltroRptDiarias::escolha() const
{
    EscolhaDiarias e;
    e.base = escolhas();
    e.banco = EBanco->text();
    e.ordem = CBBORDEM->currentText();
    e.portaria = edtNumportaria->text().trimmed();
    e.dataPortaria = deDataportaria->data();
    e.saida = DeDtaSaida->data();
    e.retorno = DeDtaRetorno->data();
    e.motivo = MemMOtivo->toPlainText();
    e.valorDiaria = valor(ceValordiaria);
    e.valorTotal = valor(CeValorTotal);
    return e;
}

void TFrmFiltroRptDiarias::BTNOKClick()
{
    TFrmFiltroMalaDireta::BTNOKClick();
    const EscolhaDiarias e = escolha();
    gerarEMesclar([&] { return gerarDiarias(db(), e, pastaDados, sink(), progresso()); });
}

} // namespace reports_employees
