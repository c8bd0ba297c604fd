#include "reports/summaries/reports/TFrmFiltroRptCompativoEve1.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/ComparacaoEventosFiltro.h"
#include "reports/summaries/reports/TRptComparaEve.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace compara_eve_form {

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

} // namespace compara_eve_form
} // namespace

TFrmFiltroRptCompativoEve1::TFrmFiltroRptCompativoEve1(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace compara_eve_form;
    setObjectName(QStringLiteral("FrmFiltroRptCompativoEve1"));
    setWindowTitle(QStringLiteral("Relatório comparativo de eventos"));
    if (auto* g = qobject_cast<QGroupBox*>(EAno->parentWidget()))
        g->setTitle(QStringLiteral("Competência mais atual "));
    // The payroll type is not asked: hidden, and not required.
    CBBTIPOFOLHA->setProperty("tag", 1);
    CBBTIPOFOLHA->hide();
    for (QLabel* l : CBBTIPOFOLHA->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == CBBTIPOFOLHA)
            l->hide();
    // Lines are ordered by the person's name.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    auto* ini = new QGroupBox(QStringLiteral("Competência anterior"), area);
    EANO_INI = new QLineEdit(ini);
    EANO_INI->setObjectName(QStringLiteral("EANO_INI"));
    EANO_INI->setMaxLength(4);
    EANO_INI->setMaximumWidth(60);
    EANO_INI->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EANO_INI));
    CBBMES_INI = new QComboBox(ini);
    CBBMES_INI->setObjectName(QStringLiteral("CBBMES_INI"));
    for (int m = 0; m < 12; ++m)
        CBBMES_INI->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m])));
    CBBMES_INI->setCurrentIndex(-1);
    auto* gi = new QGridLayout(ini);
    gi->addWidget(new QLabel(QStringLiteral("com:"), ini), 1, 0);
    auto* lAno = new QLabel(QStringLiteral("A&no"), ini);
    lAno->setBuddy(EANO_INI);
    auto* lMes = new QLabel(QStringLiteral("Mê&s"), ini);
    lMes->setBuddy(CBBMES_INI);
    gi->addWidget(lAno, 0, 1);
    gi->addWidget(EANO_INI, 1, 1);
    gi->addWidget(lMes, 0, 2);
    gi->addWidget(CBBMES_INI, 1, 2);
    lay->addWidget(ini);

    auto* outros = new QGroupBox(QStringLiteral("Evento e banco"), area);
    EEve = new QLineEdit(outros);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setMaximumWidth(80);
    EEve->installEventFilter(this);
    LEve = new QLabel(outros);
    LEve->setObjectName(QStringLiteral("LEve"));
    LEve->setMinimumWidth(220);
    EBanco = new QLineEdit(outros);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    auto* go = new QGridLayout(outros);
    auto* lEve = new QLabel(QStringLiteral("E&vento"), outros);
    lEve->setBuddy(EEve);
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), outros);
    lBanco->setBuddy(EBanco);
    go->addWidget(lEve, 0, 0);
    go->addWidget(EEve, 0, 1);
    go->addWidget(LEve, 0, 2);
    go->addWidget(lBanco, 1, 0);
    go->addWidget(EBanco, 1, 1);
    lay->addWidget(outros);
    lay->addStretch(1);

    connect(EEve, &QLineEdit::textChanged, this, [this] {
        const QString codigo = EEve->text().trimmed();
        if (codigo.isEmpty())
            LEve->clear();
        else
            guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
    });
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1000, 640);
}

bool TFrmFiltroRptCompativoEve1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TFrmFiltroRptCompativoEve1::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosComparacaoEventos p;
    p.anoFim = EAno->text();
    p.mesFim = CBMes_ref->currentText().left(2);
    p.anoIni = EANO_INI->text();
    p.mesIni = CBBMES_INI->currentText().left(2);
    p.evento = EEve->text();
    p.banco = EBanco->text();
    p.escolhas = escolhas();
    const QString erro = validarComparacaoEventos(p);
    if (!erro.isEmpty())
        recusar(erro);
    const data::CondicaoFiltro consulta = consultaComparacaoEventos(p);
    const FuncaoGeral::DbCtx c = db();
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, consulta.sql, consulta.params, true, c.env);
    const QStringList colunas = {QStringLiteral("QTDE_INI"),   QStringLiteral("VL_INI"),     QStringLiteral("QTDE_FIM"),
                                 QStringLiteral("VL_FIM"),     QStringLiteral("MATRICULA"),  QStringLiteral("CD_PROVENTO"),
                                 QStringLiteral("CARGO"),      QStringLiteral("CNOME"),      QStringLiteral("HORAS_TRAB"),
                                 QStringLiteral("SETOR"),      QStringLiteral("NOME")};
    report::DataSource linhas(colunas);
    while (q->next()) {
        std::vector<report::Value> v;
        for (int i = 0; i < colunas.size(); ++i)
            v.push_back(data::valorRelatorio(q->value(i)));
        linhas.appendRow(std::move(v));
    }
    if (linhas.isEmpty())
        recusar(QStringLiteral("Essa consulta não retornou nenhum registro."));
    TRptComparaEve::Campos campos;
    campos.ano_ini = p.anoIni.trimmed();
    campos.mes_ini = p.mesIni;
    campos.ano_fim = p.anoFim.trimmed();
    campos.mes_fim = p.mesFim;
    campos.eve_cod = p.evento;
    campos.eve_nome = LEve->text();
    mostrarDocumento(TRptComparaEve::documento(data::entidadeRelatorio(c, true), campos, linhas));
}

} // namespace summaries::reports
