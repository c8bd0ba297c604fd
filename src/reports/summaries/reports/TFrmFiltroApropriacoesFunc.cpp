#include "reports/summaries/reports/TFrmFiltroApropriacoesFunc.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/Apropriacoes.h"
#include "reports/summaries/reports/TRptApropriacoesFunc.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace apropriacoes_form {

void esconderRotulo(QWidget* controle)
{
    for (QLabel* l : controle->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == controle)
            l->hide();
}

} // namespace apropriacoes_form
} // namespace

TFrmFiltroApropriacoesFunc::TFrmFiltroApropriacoesFunc(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace apropriacoes_form;
    setObjectName(QStringLiteral("FrmFiltroApropriacoesFunc"));
    setWindowTitle(QStringLiteral("Apropriações dos Funcionários"));
    CBBTIPOFOLHA->setProperty("tag", 1);
    CBBTIPOFOLHA->hide();
    esconderRotulo(CBBTIPOFOLHA);
    esconderRotulo(CBMes_ref);
    if (auto* g = qobject_cast<QGroupBox*>(CBBORDEM->parentWidget()))
        g->setTitle(QStringLiteral("Tipo"));
    for (QLabel* l : CBBORDEM->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == CBBORDEM)
            l->setText(QStringLiteral("Tipo:"));
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Por Funcionário"), QStringLiteral("2 - Analítico")});
    CBBORDEM->setCurrentIndex(0);

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    auto* g = new QGroupBox(QStringLiteral("Banco"), area);
    EBanco = new QLineEdit(g);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    connect(EBanco, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    auto* gl = new QHBoxLayout(g);
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), g);
    lBanco->setBuddy(EBanco);
    gl->addWidget(lBanco);
    gl->addWidget(EBanco);
    gl->addStretch(1);
    lay->addWidget(g);
    lay->addStretch(1);

    connect(CBBORDEM, &QComboBox::currentIndexChanged, this, [this] { tipoAlterado(); });
    tipoAlterado();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1000, 640);
}

void TFrmFiltroApropriacoesFunc::tipoAlterado()
{
    const bool analitico = CBBORDEM->currentText().startsWith(u'2');
    CBMes_ref->setVisible(analitico);
    // The month is asked only where it is shown.
    CBMes_ref->setProperty("tag", analitico ? 0 : 1);
}

void TFrmFiltroApropriacoesFunc::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosApropriacoes p;
    p.tipo = CBBORDEM->currentText().startsWith(u'2') ? TipoApropriacoes::Analitico : TipoApropriacoes::PorFuncionario;
    p.ano = EAno->text();
    p.mes = CBMes_ref->currentText().left(2);
    p.banco = EBanco->text();
    p.escolhas = escolhas();
    const bool analitico = p.tipo == TipoApropriacoes::Analitico;
    const data::CondicaoFiltro consulta =
        analitico ? consultaApropriacoesAnalitico(p) : consultaApropriacoesFuncionario(p);
    const FuncaoGeral::DbCtx c = db();
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, consulta.sql, consulta.params, false, c.env);
    QStringList colunas;
    for (const db::Column& col : q->query().columns())
        colunas << col.name;
    report::DataSource linhas(colunas);
    while (q->next()) {
        std::vector<report::Value> v;
        for (int i = 0; i < colunas.size(); ++i)
            v.push_back(data::valorRelatorio(q->value(i)));
        linhas.appendRow(std::move(v));
    }
    // An empty result previews a report without lines.
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    mostrarDocumento(analitico ? TRptAnaliticoApropriacoes::documento(entidade, linhas)
                               : TRptApropriacoesFunc::documento(entidade, linhas));
}

} // namespace summaries::reports
