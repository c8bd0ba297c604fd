#include "bank/forms/TFrmResPAg.h"

#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace bank::forms {

TFrmResPAg::TFrmResPAg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmResPAg"));
    setWindowTitle(QStringLiteral("Resumo do Pagamento"));
    // Closed by its window's X or Esc as well as by answering the report's question.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 16, 16, 16);
    g->setHorizontalSpacing(10);
    QFont negrito = font();
    negrito.setBold(true);
    auto* t1 = new QLabel(QStringLiteral("Valor Total .............."), this);
    auto* t2 = new QLabel(QStringLiteral("Total de Vínculos ..."), this);
    LValor = new QLabel(this);
    LValor->setObjectName(QStringLiteral("LValor"));
    LValor->setFont(negrito);
    LQtde = new QLabel(this);
    LQtde->setObjectName(QStringLiteral("LQtde"));
    LQtde->setFont(negrito);
    bsSkinButton1 = new QPushButton(QStringLiteral("&Imprimir Relatório"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    g->addWidget(t1, 0, 0);
    g->addWidget(LValor, 0, 1);
    g->addWidget(t2, 1, 0);
    g->addWidget(LQtde, 1, 1);
    g->addWidget(bsSkinButton1, 2, 0, 1, 2, Qt::AlignHCenter);
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { bsSkinButton1Click(); }); });
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };
}

void TFrmResPAg::mostrarTotais(sys::Currency total, qint64 vinculos)
{
    LValor->setText(QStringLiteral("R$ ") + report::formatNumber(total, QStringLiteral("###,###,##0.00")));
    LQtde->setText(QString::number(vinculos));
}

void TFrmResPAg::bsSkinButton1Click()
{
    const QString titulo = QStringLiteral("Confirmação");
    const QString texto = QStringLiteral("Deseja Imprimir o Relatório do Pagamento ?");
    ui::MessageBoxQuestion propria(this);
    const bool sim = (pergunta ? pergunta : &propria)->askYesNo(titulo, texto);
    // Either answer closes the summary, also when the report fails.
    struct Fechar
    {
        TFrmResPAg* f;
        ~Fechar() { f->accept(); }
    } fechar{this};
    if (!sim || !gerarRelatorio)
        return;
    reports::ParametrosPagamento p = parametros;
    p.filtros = true;
    const report::Document doc = gerarRelatorio(p);
    if (mostrarDocumento)
        mostrarDocumento(doc);
}

} // namespace bank::forms
