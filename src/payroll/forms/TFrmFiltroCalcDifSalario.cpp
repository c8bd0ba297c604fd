#include "payroll/forms/TFrmFiltroCalcDifSalario.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "ui/TFrmStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payroll::forms {

namespace {

const QString kMsgMesInvalido = QStringLiteral("Informe o ano com quatro dígitos e o mês da diferença.");
const QString kMsgMesRepetido = QStringLiteral("Esse mês já está na lista.");

} // namespace

TFrmFiltroCalcDifSalario::TFrmFiltroCalcDifSalario(DiferencasContext context, QWidget* parent)
    : ui::TFrmFiltroBase(context.filtro, parent), m_dif(std::move(context))
{
    setObjectName(QStringLiteral("FrmFiltroCalcDifSalario"));
    setWindowTitle(QStringLiteral("Calcular diferença salarial"));
    // The advanced lists take no part here.
    CBF_AVANC->setChecked(false);
    CBF_AVANC->hide();
    PCFiltros->setTabVisible(PCFiltros->indexOf(TsFiltroAvancado), false);

    QWidget* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    int linha = 0;
    const auto campo = [&](QLineEdit*& edit, QLabel** nome, const char* objeto, const char* titulo) {
        grade->addWidget(new QLabel(QString::fromUtf8(titulo), area), linha, 0);
        edit = new QLineEdit(area);
        edit->setObjectName(QString::fromLatin1(objeto));
        edit->installEventFilter(this);
        grade->addWidget(edit, linha, 1);
        if (nome) {
            *nome = new QLabel(area);
            (*nome)->setObjectName(QStringLiteral("L") + QString::fromLatin1(objeto).mid(1));
            grade->addWidget(*nome, linha, 2, 1, 3);
        }
        ++linha;
    };
    campo(ENivSal, &LNivSal, "ENivSal", "Nív. Sal.");
    campo(EEve, &LEve, "EEve", "Evento");
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), EEve));
    campo(ECH, nullptr, "ECH", " Carga Horária");
    campo(EEveBase, &LEveBase, "EEveBase", "Evento Base");
    campo(EEveDif, &LEveDif, "EEveDif", "Evento de diferença");

    grade->addWidget(new QLabel(QStringLiteral("Ano / Mês"), area), linha, 0);
    EAnoDif = new QLineEdit(area);
    EAnoDif->setObjectName(QStringLiteral("EAnoDif"));
    EAnoDif->setMaxLength(4);
    grade->addWidget(EAnoDif, linha, 1);
    CBBEMesDif = new QComboBox(area);
    CBBEMesDif->setObjectName(QStringLiteral("CBBEMesDif"));
    for (int i = 1; i < CBMes_ref->count(); ++i)
        CBBEMesDif->addItem(CBMes_ref->itemText(i));
    CBBEMesDif->setCurrentIndex(-1);
    grade->addWidget(CBBEMesDif, linha, 2);
    btnAddComp = new QPushButton(QStringLiteral("&Adicionar"), area);
    btnAddComp->setObjectName(QStringLiteral("btnAddComp"));
    btnAddComp->setAutoDefault(false);
    btnDelComp = new QPushButton(QStringLiteral("&Excluir"), area);
    btnDelComp->setObjectName(QStringLiteral("btnDelComp"));
    btnDelComp->setAutoDefault(false);
    grade->addWidget(btnAddComp, linha, 3);
    grade->addWidget(btnDelComp, linha, 4);
    ++linha;
    DBGrid1 = new QTableWidget(0, 2, area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Ano")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMaximumHeight(110);
    grade->addWidget(DBGrid1, linha++, 0, 1, 5);
    CBValorMesRecente = new QCheckBox(QStringLiteral("Calcular com base no valor do mês mais recente"), area);
    CBValorMesRecente->setObjectName(QStringLiteral("CBValorMesRecente"));
    grade->addWidget(CBValorMesRecente, linha++, 0, 1, 5);
    cbbcalculardiferencaremuneracao = new QCheckBox(QStringLiteral("Calcular com base na remuneração"), area);
    cbbcalculardiferencaremuneracao->setObjectName(QStringLiteral("cbbcalculardiferencaremuneracao"));
    grade->addWidget(cbbcalculardiferencaremuneracao, linha++, 0, 1, 5);
    LProg = new QLabel(QStringLiteral("Progresso:"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(area);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);
    grade->addWidget(LProg, linha, 0);
    grade->addWidget(Gprog, linha++, 1, 1, 4);
    grade->setColumnStretch(2, 1);

    connect(btnAddComp, &QPushButton::clicked, this, [this] { btnAddCompClick(); });
    connect(btnDelComp, &QPushButton::clicked, this, [this] { btnDelCompClick(); });
    for (QLineEdit* e : {ENivSal, EEve, EEveBase, EEveDif})
        connect(e, &QLineEdit::textChanged, this, [this] { mostrarNomes(); });
}

void TFrmFiltroCalcDifSalario::mostrarNomes()
{
    guarded([&] {
        const auto nome = [&](QLineEdit* e, QLabel* l, const QString& sql) {
            const db::Value c = FuncaoGeral::ParamInteiro(e->text().trimmed());
            const db::Value v = c.isNull() ? db::Value() : db::scalar(db().tx, sql, {{QStringLiteral("C"), c}});
            l->setText(v.isNull() ? QString() : v.toString().trimmed());
        };
        const QString evento = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :C");
        nome(EEve, LEve, evento);
        nome(EEveBase, LEveBase, evento);
        nome(EEveDif, LEveDif, evento);
        nome(ENivSal, LNivSal,
             QStringLiteral("SELECT TRIM(COALESCE(REF, '')) || ' - ' || SALARIO FROM NIVEL_SALARIO WHERE CODIGO = :C"));
    });
}

bool TFrmFiltroCalcDifSalario::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == ENivSal) {
            abrirBusca(ENivSal, QStringLiteral("cdsFindNivSal"), QStringLiteral("CODIGO"));
            return true;
        }
        for (QLineEdit* e : {EEve, EEveBase, EEveDif})
            if (watched == e) {
                abrirBusca(e, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO"));
                return true;
            }
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

bool TFrmFiltroCalcDifSalario::btnAddCompClick()
{
    const MesDiferenca m{EAnoDif->text().trimmed(), CBBEMesDif->currentText().left(2)};
    static const QRegularExpression ano(QStringLiteral("^\\d{4}$"));
    if (!ano.match(m.ano).hasMatch() || CBBEMesDif->currentIndex() < 0) {
        aviso(kMsgMesInvalido);
        return false;
    }
    if (std::find(m_meses.begin(), m_meses.end(), m) != m_meses.end()) {
        aviso(kMsgMesRepetido);
        return false;
    }
    m_meses.push_back(m);
    ordenarMeses(m_meses);
    mostrarGrade();
    return true;
}

void TFrmFiltroCalcDifSalario::btnDelCompClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_meses.size()))
        return;
    m_meses.erase(m_meses.begin() + r);
    mostrarGrade();
}

void TFrmFiltroCalcDifSalario::mostrarGrade()
{
    DBGrid1->setRowCount(int(m_meses.size()));
    for (int r = 0; r < int(m_meses.size()); ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(m_meses[r].mes));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(m_meses[r].ano));
    }
}

void TFrmFiltroCalcDifSalario::BTNOKClick()
{
    // The base's checks of OK are not this operation's: it checks its own inputs.
    if (m_rodando)
        return;
    FiltroDiferencas f;
    f.escolhas = escolhas();
    f.escolhas.avancado = false;
    f.ano = f.escolhas.ano;
    f.mes = f.escolhas.mes;
    f.tipo = f.escolhas.tipoFolha;
    f.nivSal = ENivSal->text().trimmed();
    f.cargaHoraria = ECH->text().trimmed();
    f.evento = EEve->text().trimmed();
    f.eventoBase = EEveBase->text().trimmed();
    f.eventoDif = EEveDif->text().trimmed();
    f.anoComparacao = EAnoDif->text().trimmed();
    f.mesComparacao = CBBEMesDif->currentText().left(2);
    f.meses = m_meses;
    f.valorMesRecente = CBValorMesRecente->isChecked();
    f.remuneracao = cbbcalculardiferencaremuneracao->isChecked();

    db::Transaction& tx = m_dif.filtro.dm->VADIravid;
    const QString recusa = validarDiferencas(tx, f);
    if (!recusa.isEmpty()) {
        aviso(recusa);
        if (recusa == kMsgBaseNaRemuneracao)
            EEveBase->setFocus();
        throw data::Abort();
    }
    m_rodando = true;
    auto* status = new ui::TFrmStatus(this);
    status->setWindowTitle(QStringLiteral("Calcular diferença salarial"));
    status->permitirCancelar();
    status->show();
    Gprog->setValue(0);
    ResultadoDiferencas r;
    try {
        r = executarDiferencas(tx, f, m_dif.usuario, m_dif.hoje ? m_dif.hoje() : QDate::currentDate(), sink(),
                           [this, status](int n, int total) {
                               status->atualizar(n, total);
                               status->Lprog->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
                               Gprog->setMaximum(total);
                               Gprog->setValue(n);
                               ui::ProgressWindow::letEventsThrough();
                               return !status->cancelado();
                           });
    } catch (...) {
        // A cancel or a failure: every row as before the OK (the rule rolled back).
        status->fechar();
        m_rodando = false;
        Gprog->setValue(0);
        throw;
    }
    status->fechar();
    m_rodando = false;
    if (r.selecionados == 0) {
        // No bond in the selection: nothing was computed, so no "finished".
        aviso(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    sink().show(data::kAppTitle, kMsgCalculoFinalizado, data::MessageSink::Icon::Information);
}

void TFrmFiltroCalcDifSalario::reject()
{
    if (!m_rodando)
        ui::TFrmFiltroBase::reject();
}

} // namespace payroll::forms
