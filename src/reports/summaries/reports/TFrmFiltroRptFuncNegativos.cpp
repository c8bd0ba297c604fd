#include "reports/summaries/reports/TFrmFiltroRptFuncNegativos.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace summaries::reports {

TFrmFiltroRptFuncNegativos::TFrmFiltroRptFuncNegativos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFuncNegativosFolha"));
    setWindowTitle(QStringLiteral("Funcionários com salário líquido negativo"));

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    auto* banco = new QGroupBox(QStringLiteral(" Banco "), area);
    EBanco = new QLineEdit(banco);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper())
            EBanco->setText(t.toUpper());
    });
    auto* lb = new QHBoxLayout(banco);
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), banco);
    lBanco->setBuddy(EBanco);
    lb->addWidget(lBanco);
    lb->addWidget(EBanco);
    lb->addStretch(1);
    lay->addWidget(banco);

    auto* outros = new QGroupBox(QStringLiteral(" Outros Filtros "), area);
    CBBNIVEL = new QComboBox(outros);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    auto* go = new QGridLayout(outros);
    auto* lNivel = new QLabel(QStringLiteral("Níve&l"), outros);
    lNivel->setBuddy(CBBNIVEL);
    go->addWidget(lNivel, 0, 0);
    go->addWidget(CBBNIVEL, 0, 1);
    auto* conta = new QGroupBox(QStringLiteral(" Com conta ?"), outros);
    conta->setObjectName(QStringLiteral("RBGConta"));
    RBGConta = new QButtonGroup(this);
    auto* lc = new QHBoxLayout(conta);
    const char* const itens[] = {"S&im", "&Não", "A&mbos"};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(itens[i]), conta);
        RBGConta->addButton(rb, i);
        lc->addWidget(rb);
    }
    go->addWidget(conta, 1, 0, 1, 2);
    lay->addWidget(outros);
    lay->addStretch(1);

    mostrarListagem = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> preview(textprint::previewDialog(doc, this));
        preview->exec();
    };
    resize(1000, 640);
}

ParametrosNegativos TFrmFiltroRptFuncNegativos::parametros() const
{
    ParametrosNegativos p;
    p.escolhas = escolhas();
    p.banco = EBanco->text().trimmed();
    if (CBBNIVEL->currentIndex() == 0)
        p.nivel = QStringLiteral("N");
    else if (CBBNIVEL->currentIndex() == 1)
        p.nivel = QStringLiteral("S");
    // "Sim" (with an account): not paid by payslip.
    if (RBGConta->checkedId() == 0)
        p.conta = QStringLiteral("N");
    else if (RBGConta->checkedId() == 1)
        p.conta = QStringLiteral("S");
    return p;
}

void TFrmFiltroRptFuncNegativos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const ParametrosNegativos p = parametros();
    const FuncaoGeral::DbCtx c = db();
    const std::vector<LiquidoNegativo> linhas = liquidosNegativos(c, p);
    if (linhas.empty())
        recusar(QStringLiteral("Essa consulta não retornou nenhum registro."));
    mostrarListagem(listagemNegativos(data::entidadeEmUso(c).razaoSocial, linhas));
}

} // namespace summaries::reports
