#include "reports/employees/reports/TfrmFiltroRptReciboPensao.h"

#include "data/FuncaoGeralLookups.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace reports_employees {

TfrmFiltroRptReciboPensao::TfrmFiltroRptReciboPensao(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroMalaDireta(std::move(context), parent)
{
    setObjectName(QStringLiteral("frmFiltroRptReciboPensao"));
    setWindowTitle(QStringLiteral("Recibo de pensão alimentícia"));
    QWidget* area = areaPropria();
    auto* evento = new QLabel(QStringLiteral("E&vento"), area);
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EEve));
    EEve->setFixedWidth(70);
    EEve->setToolTip(QStringLiteral("F2: pesquisar"));
    EEve->installEventFilter(this);
    evento->setBuddy(EEve);
    LEve = new QLabel(area);
    LEve->setObjectName(QStringLiteral("LEve"));
    connect(EEve, &QLineEdit::textChanged, this, [this] { EEveChange(); });
    grade()->addWidget(evento, 1, 0);
    grade()->addWidget(EEve, 1, 1);
    grade()->addWidget(LEve, 1, 2, 1, 4);
}

bool TfrmFiltroRptReciboPensao::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in "Evento": the event search writes the chosen code.
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return TFrmFiltroMalaDireta::eventFilter(watched, event);
}

void TfrmFiltroRptReciboPensao::EEveChange()
{
    const QString codigo = EEve->text().trimmed();
    if (codigo.isEmpty()) {
        LEve->clear();
        return;
    }
    guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
}

EscolhaRecibo TfrmFiltroRptReciboPensao::escolha() const
{
    EscolhaRecibo e;
    e.base = escolhas();
    e.banco = EBanco->text();
    e.evento = EEve->text().trimmed();
    return e;
}

void TfrmFiltroRptReciboPensao::BTNOKClick()
{
    TFrmFiltroMalaDireta::BTNOKClick();
    const EscolhaRecibo e = escolha();
    if (e.evento.isEmpty()) {
        QApplication::beep();
        mensagem(QStringLiteral("Selecione o evento"));
        return;
    }
    gerarEMesclar([&] { return gerarRecibo(db(), e, pastaDados, sink(), progresso()); });
}

} // namespace reports_employees
