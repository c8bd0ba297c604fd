#include "leave/reports/TFrmFiltroRptReciboFerias.h"

#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/TFrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

namespace leave::reports {

TFrmFiltroRptReciboFerias::TFrmFiltroRptReciboFerias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptReciboFerias"));
    setWindowTitle(QStringLiteral("Recibo de férias"));
    mostrarRelatorio = previewEm(this);

    // Only the competence of the base filter is used.
    CBF_AVANC->setChecked(false);
    CBF_AVANC->hide();
    PCFiltros->hide();
    CBBORDEM->parentWidget()->hide();
    CLBVinculo->parentWidget()->hide();

    auto* area = areaPropria();
    auto* g = new QGridLayout(area);
    EFunc = new QLineEdit(area);
    EFunc->setObjectName(QStringLiteral("EFunc"));
    EFunc->setMaxLength(8);
    EFunc->setMaximumWidth(90);
    auto* rot = new QLabel(QStringLiteral("Funcionário (Use F2 para pesquisar)"), area);
    rot->setBuddy(EFunc);
    LFunc = new QLabel(area);
    LFunc->setObjectName(QStringLiteral("LFunc"));
    CBEventos = new QCheckBox(QStringLiteral("Não exibir demonstrativo de eventos"), area);
    CBEventos->setObjectName(QStringLiteral("CBEventos"));
    g->addWidget(rot, 0, 0, 1, 2);
    g->addWidget(EFunc, 1, 0);
    g->addWidget(LFunc, 1, 1);
    g->addWidget(CBEventos, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    EFunc->installEventFilter(this);
    connect(EFunc, &QLineEdit::textChanged, this, [this] { mostrarNome(); });
    QTimer::singleShot(0, EFunc, qOverload<>(&QWidget::setFocus));
    resize(640, 260);
}

void TFrmFiltroRptReciboFerias::mostrarNome()
{
    const QString m = data::matriculaSete(EFunc->text().trimmed());
    if (m.isEmpty() || !context().dm || !context().dm->isMainConnected()) {
        LFunc->clear();
        return;
    }
    guarded([&] { LFunc->setText(FuncaoGeral::MostrarVincFunc(db(), m)); });
}

bool TFrmFiltroRptReciboFerias::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EFunc && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([&] {
            const QString lista = QStringLiteral("cdsFindVincFunc");
            if (pesquisar) {
                if (const auto m = pesquisar(lista, {}, QStringLiteral("MATRICULA")))
                    EFunc->setText(*m);
                return;
            }
            if (!context().pesquisa || !context().dm)
                return;
            TDmPesquisa::SearchList& l = context().pesquisa->list(lista);
            if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes::doConfig(*context().dm),
                              context().env)
                    == 1
                && l.dataset->isActive() && !l.dataset->isEmpty())
                EFunc->setText(l.dataset->fieldByName(QStringLiteral("MATRICULA")).asString().trimmed());
        });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

TRptReciboFerias::Escolha TFrmFiltroRptReciboFerias::escolha() const
{
    const data::FiltroBaseEscolhas e = escolhas();
    TRptReciboFerias::Escolha r;
    // Looked up as the name beside the edit is: padded to seven digits.
    r.matricula = data::matriculaSete(EFunc->text().trimmed());
    r.mes = e.mes;
    r.ano = e.ano;
    r.tipoFolha = e.tipoFolha.left(1);
    return r;
}

void TFrmFiltroRptReciboFerias::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    if (EFunc->text().trimmed().isEmpty()) {
        sink().show(QStringLiteral("Erro"), QStringLiteral("Informe a matrícula do funcionário"),
                    data::MessageSink::Icon::Information);
        return;
    }
    const TRptReciboFerias::Escolha e = escolha();
    if (e.mes.isEmpty() || e.ano.isEmpty() || e.ano.size() != 4) {
        mensagem(QStringLiteral("Preencha o mês e ano corretamente"));
        return;
    }
    report::DataSource rows = TRptReciboFerias::linhas(db(), e);
    if (rows.isEmpty()) {
        aviso(QStringLiteral("Essa consulta não retornou registros."));
        return;
    }
    const data::EntidadeEmUso entidade = data::entidadeEmUso(db());
    TRptReciboFerias::preencherTextos(rows, entidade);
    mostrarRelatorio(TRptReciboFerias::definicao(entidade, !CBEventos->isChecked()), rows);
}

} // namespace leave::reports
